#include "core/transfer/png_writer.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <vector>
#include <zlib.h>

namespace PngWriter {
namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr int bytesPerPixel = 3;

void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

void chunk(QByteArray &out, const char *type, const QByteArray &data)
{
    put32(out, quint32(data.size()));
    const qsizetype start = out.size();
    out.append(type, 4);
    out.append(data);
    const auto *typed = reinterpret_cast<const Bytef *>(out.constData() + start);
    put32(out, quint32(crc32(crc32(0, nullptr, 0), typed, uInt(out.size() - start))));
}

// Pixels of ink over white as RGB: a premultiplied colour plus white times what the ink leaves
// uncovered, which is exact in 8 bits.
void overWhite(const QRgb *ink, int count, uchar *out)
{
    for (int x = 0; x < count; ++x) {
        const QRgb p = ink[x];
        const uint uncovered = 255 - qAlpha(p);
        out[0] = uchar(qRed(p) + uncovered);
        out[1] = uchar(qGreen(p) + uncovered);
        out[2] = uchar(qBlue(p) + uncovered);
        out += bytesPerPixel;
    }
}

// The Adler-32 of `count` bytes of 0xFF, as adler32() would make it from its start.
uLong whiteAdler(qint64 count)
{
    constexpr quint64 modulus = 65521;
    const auto n = quint64(count);
    const quint64 sum = (1 + 255 * n) % modulus;
    const quint64 sums = (n % modulus + 255 * ((n * (n + 1) / 2) % modulus)) % modulus;
    return uLong(sums << 16 | sum);
}

// The fixed Huffman codes of deflate as they go out, least significant bit first, with their
// lengths in bits: each literal byte, and each copy length from 3 to 258 with its extra bits.
struct FixedTables
{
    static constexpr int minCopy = 3;
    static constexpr int maxCopy = 258;

    struct Code
    {
        quint32 bits = 0;
        int count = 0;
    };
    std::array<Code, 256> literals;
    std::array<Code, maxCopy + 1> lengths;

    FixedTables()
    {
        for (int byte = 0; byte < 256; ++byte)
            literals[byte] = byte < 144 ? reversed(0x30 + byte, 8) : reversed(0x190 + byte - 144, 9);
        static constexpr int base[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51,
            59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr int extra[]
            = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int length = minCopy; length <= maxCopy; ++length) {
            const int i
                = int(std::upper_bound(std::begin(base), std::end(base), length) - std::begin(base)) - 1;
            const int symbol = 257 + i;
            const Code code = symbol < 280 ? reversed(quint32(symbol - 256), 7)
                                           : reversed(quint32(0xC0 + symbol - 280), 8);
            lengths[length] = {code.bits | quint32(length - base[i]) << code.count, code.count + extra[i]};
        }
    }

    // Huffman codes are defined most significant bit first.
    static constexpr Code reversed(quint32 value, int count)
    {
        quint32 bits = 0;
        for (int i = 0; i < count; ++i)
            bits |= ((value >> i) & 1) << (count - 1 - i);
        return {bits, count};
    }
};

// The rows as one deflate block in the fixed codes, written by hand: each run of three or more
// bytes that repeat the byte or the pixel before them is a copy, every other byte a literal. Ink
// over white is mostly runs of white with runs of solid ink, so this comes close to what zlib's
// fastest level makes of it at a small part of the cost.
class FixedCodes
{
public:
    // The block ends the stream when `final`.
    FixedCodes(QByteArray &out, bool final)
        : m_out(out)
        , m_final(final)
    {
        put(final ? 0b011 : 0b010, 3); // final or not, fixed codes
    }

    // Bytes that may copy from one another but not from anything written before them.
    void bytes(const uchar *data, qsizetype length)
    {
        qsizetype i = 0;
        while (i < length) {
            const qsizetype most = std::min<qsizetype>(FixedTables::maxCopy, length - i);
            qsizetype best = i >= 1 ? repeats(data + i, 1, most) : 0;
            int distance = 1;
            if (best < most && i >= bytesPerPixel) {
                if (const qsizetype pixels = repeats(data + i, bytesPerPixel, most); pixels > best) {
                    best = pixels;
                    distance = bytesPerPixel;
                }
            }
            if (best >= FixedTables::minCopy) {
                copy(int(best), distance);
                i += best;
            } else {
                literal(data[i++]);
            }
        }
    }

    void literal(uchar byte) { put(tables().literals[byte].bits, tables().literals[byte].count); }

    // `count` bytes of 0xFF without looking at any: clear ink over white, most of a page.
    void white(qsizetype count)
    {
        literal(0xFF);
        qsizetype left = count - 1;
        while (left > 0) {
            if (left < FixedTables::minCopy) {
                literal(0xFF);
                --left;
                continue;
            }
            // Never leave one or two behind when three or more would do.
            const qsizetype most = FixedTables::maxCopy;
            const qsizetype length = left <= most    ? left
                : left - most < FixedTables::minCopy ? left - FixedTables::minCopy
                                                     : most;
            copy(int(length), 1);
            left -= length;
        }
    }

    // Ends the block on a byte: the stream when final, else with an empty stored block after it, as
    // a flush does, so that another block can follow from the next byte.
    void finish()
    {
        put(0, 7); // end of block
        if (!m_final)
            put(0b000, 3); // not final, stored
        while (m_count > 0) {
            m_out.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count = std::max(0, m_count - 8);
        }
        if (!m_final)
            m_out.append("\x00\x00\xFF\xFF", 4); // no bytes, and the length's complement
    }

private:
    static const FixedTables &tables()
    {
        static const FixedTables fixed;
        return fixed;
    }

    // How many of the bytes from `at` on, at most `most`, repeat the byte `distance` before them.
    static qsizetype repeats(const uchar *at, int distance, qsizetype most)
    {
        qsizetype run = 0;
        for (; run + 8 <= most; run += 8) {
            const quint64 ahead = qFromLittleEndian(qFromUnaligned<quint64>(at + run));
            const quint64 behind = qFromLittleEndian(qFromUnaligned<quint64>(at + run - distance));
            if (const quint64 differ = ahead ^ behind)
                return run + std::countr_zero(differ) / 8;
        }
        while (run < most && at[run] == at[run - distance])
            ++run;
        return run;
    }

    // A copy of `length` bytes from `distance` (1 to 4, whose codes need no extra bits) back.
    void copy(int length, int distance)
    {
        const FixedTables::Code code = tables().lengths[length];
        put(code.bits | FixedTables::reversed(quint32(distance - 1), 5).bits << code.count, code.count + 5);
    }

    // Bits in the order they go out; whole 32-bit words are written as they fill.
    void put(quint32 bits, int count)
    {
        m_bits |= quint64(bits) << m_count;
        m_count += count;
        if (m_count < 32)
            return;
        char word[4];
        qToLittleEndian(quint32(m_bits), word);
        m_out.append(word, 4);
        m_bits >>= 32;
        m_count -= 32;
    }

    QByteArray &m_out;
    bool m_final;
    quint64 m_bits = 0;
    int m_count = 0;
};

} // namespace

std::optional<QByteArray> inkOnWhite(const QImage &ink)
{
    return join({strip(ink, true)});
}

Strip strip(const QImage &ink, bool last)
{
    if (ink.isNull())
        return {};
    const QImage source = ink.format() == QImage::Format_ARGB32_Premultiplied
        ? ink
        : ink.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.isNull())
        return {};
    Strip out;
    out.width = source.width();
    out.rows = source.height();
    out.dotsPerMeterX = source.dotsPerMeterX();
    out.dotsPerMeterY = source.dotsPerMeterY();
    out.last = last;
    const qsizetype rowBytes = 1 + qsizetype(out.width) * bytesPerPixel; // with the filter byte
    out.rowBytes = qint64(rowBytes) * out.rows;

    // Each row behind PNG's filter byte "none": runs of clear pixels go out as white without their
    // bytes being made, the ink between them as its bytes.
    FixedCodes deflate(out.deflated, last);
    constexpr uchar none = 0;
    uLong adler = adler32(0, nullptr, 0);
    std::vector<uchar> bytes(size_t(out.width) * bytesPerPixel);
    for (int y = 0; y < out.rows; ++y) {
        const auto *ink = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        deflate.literal(none);
        adler = adler32(adler, &none, 1);
        for (int x = 0; x < out.width;) {
            int end = x;
            while (end < out.width && ink[end] == 0)
                ++end;
            if (end > x) {
                const qint64 count = qint64(end - x) * bytesPerPixel;
                deflate.white(count);
                adler = adler32_combine(adler, whiteAdler(count), z_off_t(count));
                x = end;
                continue;
            }
            while (end < out.width && ink[end] != 0)
                ++end;
            const qsizetype count = qsizetype(end - x) * bytesPerPixel;
            overWhite(ink + x, end - x, bytes.data());
            deflate.bytes(bytes.data(), count);
            adler = adler32(adler, bytes.data(), uInt(count));
            x = end;
        }
    }
    deflate.finish();
    out.adler = quint32(adler);
    return out;
}

std::optional<QByteArray> join(const QList<Strip> &strips)
{
    if (strips.isEmpty() || !strips.last().last)
        return std::nullopt;
    qint64 height = 0;
    qsizetype bytes = 0;
    for (const Strip &strip : strips) {
        if (strip.rows < 1 || strip.width != strips.first().width || (strip.last && &strip != &strips.last()))
            return std::nullopt;
        height += strip.rows;
        bytes += strip.deflated.size();
    }
    if (height > std::numeric_limits<qint32>::max())
        return std::nullopt;

    // The zlib stream: its header, the strips' blocks, the Adler-32 of all their rows.
    QByteArray stream("\x78\x01", 2);
    stream.reserve(2 + bytes + 4);
    uLong adler = strips.first().adler;
    stream.append(strips.first().deflated);
    for (qsizetype i = 1; i < strips.size(); ++i) {
        adler = adler32_combine(adler, strips[i].adler, z_off_t(strips[i].rowBytes));
        stream.append(strips[i].deflated);
    }
    put32(stream, quint32(adler));

    const Strip &first = strips.first();
    QByteArray header;
    put32(header, quint32(first.width));
    put32(header, quint32(height));
    header.append(char(8)); // bits per channel
    header.append(char(2)); // RGB
    header.append(3, char(0)); // deflate, adaptive filtering, no interlace
    QByteArray png(signature, 8);
    chunk(png, "IHDR", header);
    if (first.dotsPerMeterX > 0 && first.dotsPerMeterY > 0) {
        QByteArray density;
        put32(density, quint32(first.dotsPerMeterX));
        put32(density, quint32(first.dotsPerMeterY));
        density.append(char(1)); // per metre
        chunk(png, "pHYs", density);
    }
    chunk(png, "IDAT", stream);
    chunk(png, "IEND", {});
    return png;
}

} // namespace PngWriter
