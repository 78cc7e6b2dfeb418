#include "core/transfer/png_writer.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace PngWriter {
namespace {

constexpr char signature[] = "\x89PNG\r\n\x1a\n";
constexpr int bytesPerPixel = 3;
// Rows with ink are handed to zlib in runs of about this many bytes.
constexpr qsizetype bandBytes = 256 * 1024;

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

// One row of ink over white as RGB behind PNG's filter byte "none": a premultiplied colour plus
// white times what the ink leaves uncovered, which is exact in 8 bits.
void rowOverWhite(const QRgb *ink, int width, uchar *out)
{
    *out++ = 0;
    for (int x = 0; x < width; ++x) {
        const QRgb p = ink[x];
        const uint uncovered = 255 - qAlpha(p);
        out[0] = uchar(qRed(p) + uncovered);
        out[1] = uchar(qGreen(p) + uncovered);
        out[2] = uchar(qBlue(p) + uncovered);
        out += bytesPerPixel;
    }
}

bool blank(const QRgb *ink, int width)
{
    return std::all_of(ink, ink + width, [](QRgb p) { return p == 0; });
}

// Deflate blocks written by hand for rows of plain white, which are most of a page: a literal
// filter byte and a white byte, then the rest of the row as copies of the byte before, all in the
// fixed codes. No zlib is needed for them, so they cost next to nothing.
class WhiteRows
{
public:
    explicit WhiteRows(QByteArray &out)
        : m_out(out)
    { }

    // A block that is not the last, holding `rows` white rows of `rowBytes` (filter byte included),
    // then an empty stored block so that what follows starts on a byte.
    void write(qsizetype rows, qsizetype rowBytes)
    {
        bits(0b010, 3); // not final, fixed codes
        for (qsizetype r = 0; r < rows; ++r) {
            literal(0x00);
            literal(0xFF);
            qsizetype left = rowBytes - 2;
            while (left > 0) {
                if (left < 3) {
                    literal(0xFF);
                    --left;
                    continue;
                }
                // Copies are 3 to 258 long: never leave 1 or 2 behind.
                const qsizetype length = left <= 258 ? left : left - 258 < 3 ? left - 3 : 258;
                copyOfLast(int(length));
                left -= length;
            }
            flush();
        }
        code(0, 7); // end of block
        bits(0b000, 3); // not final, stored
        align();
        m_out.append("\x00\x00\xFF\xFF", 4);
    }

    // The empty last block that ends the stream.
    void finish()
    {
        bits(0b011, 3); // final, fixed codes
        code(0, 7);
        align();
    }

private:
    void bits(quint32 value, int count)
    {
        m_bits |= quint64(value) << m_count;
        m_count += count;
    }

    // Huffman codes go most significant bit first.
    void code(quint32 value, int count)
    {
        quint32 reversed = 0;
        for (int i = 0; i < count; ++i)
            reversed |= ((value >> i) & 1) << (count - 1 - i);
        bits(reversed, count);
    }

    void literal(int byte)
    {
        if (byte < 144)
            code(0x30 + byte, 8);
        else
            code(0x190 + byte - 144, 9);
        flush();
    }

    // A copy of `length` bytes at distance 1.
    void copyOfLast(int length)
    {
        static constexpr int base[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51,
            59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr int extra[]
            = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        int i = int(std::upper_bound(std::begin(base), std::end(base), length) - std::begin(base)) - 1;
        const int symbol = 257 + i;
        if (symbol < 280)
            code(quint32(symbol - 256), 7);
        else
            code(quint32(0xC0 + symbol - 280), 8);
        bits(quint32(length - base[i]), extra[i]);
        code(0, 5); // distance 1
        flush();
    }

    void flush()
    {
        while (m_count >= 8) {
            m_out.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    void align()
    {
        flush();
        if (m_count > 0)
            m_out.append(char(m_bits & 0xFF));
        m_bits = 0;
        m_count = 0;
    }

    QByteArray &m_out;
    quint64 m_bits = 0;
    int m_count = 0;
};

// Raw deflate at zlib's fastest level into `out`, each run of rows ended on a byte with its
// history dropped, so that hand-written blocks can follow.
class Deflater
{
public:
    explicit Deflater(QByteArray &out)
        : m_out(out)
    { }
    bool begin() { return deflateInit2(&m_stream, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() { deflateEnd(&m_stream); }

    bool feed(const uchar *data, qsizetype length, bool endOfRun)
    {
        m_stream.next_in = const_cast<Bytef *>(data);
        m_stream.avail_in = uInt(length);
        const int flush = endOfRun ? Z_FULL_FLUSH : Z_NO_FLUSH;
        do {
            const qsizetype used = m_out.size();
            m_out.resize(used + std::max<qsizetype>(64 * 1024, length / 4));
            m_stream.next_out = reinterpret_cast<Bytef *>(m_out.data() + used);
            m_stream.avail_out = uInt(m_out.size() - used);
            const int status = deflate(&m_stream, flush);
            m_out.truncate(m_out.size() - qsizetype(m_stream.avail_out));
            if (status != Z_OK && status != Z_BUF_ERROR)
                return false;
        } while (m_stream.avail_in > 0 || m_stream.avail_out == 0);
        return true;
    }

private:
    QByteArray &m_out;
    z_stream m_stream{};
};

} // namespace

std::optional<QByteArray> inkOnWhite(const QImage &ink)
{
    if (ink.isNull())
        return std::nullopt;
    const QImage source = ink.format() == QImage::Format_ARGB32_Premultiplied
        ? ink
        : ink.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.isNull())
        return std::nullopt;
    const int width = source.width(), height = source.height();
    const qsizetype rowBytes = 1 + qsizetype(width) * bytesPerPixel; // with the filter byte
    const qsizetype bandRows = std::max<qsizetype>(1, bandBytes / rowBytes);

    // The zlib stream: its header, the rows as deflate blocks, the Adler-32 of the filtered rows.
    QByteArray stream("\x78\x01", 2);
    Deflater deflater(stream);
    if (!deflater.begin())
        return std::nullopt;
    WhiteRows white(stream);
    std::vector<uchar> whiteRow(size_t(rowBytes), 0xFF);
    whiteRow[0] = 0;
    const uLong whiteAdler = adler32(adler32(0, nullptr, 0), whiteRow.data(), uInt(rowBytes));
    uLong adler = adler32(0, nullptr, 0);
    std::vector<uchar> band(size_t(bandRows * rowBytes));
    const auto inkRow = [&](int y) { return reinterpret_cast<const QRgb *>(source.constScanLine(y)); };
    for (int y = 0; y < height;) {
        if (blank(inkRow(y), width)) {
            int end = y + 1;
            while (end < height && blank(inkRow(end), width))
                ++end;
            white.write(end - y, rowBytes);
            for (int r = y; r < end; ++r)
                adler = adler32_combine(adler, whiteAdler, z_off_t(rowBytes));
            y = end;
            continue;
        }
        qsizetype filled = 0;
        bool endOfRun = false;
        while (!endOfRun && filled / rowBytes < bandRows) {
            rowOverWhite(inkRow(y), width, band.data() + filled);
            filled += rowBytes;
            ++y;
            endOfRun = y == height || blank(inkRow(y), width);
        }
        adler = adler32(adler, band.data(), uInt(filled));
        if (!deflater.feed(band.data(), filled, endOfRun))
            return std::nullopt;
    }
    white.finish();
    put32(stream, quint32(adler));

    QByteArray header;
    put32(header, quint32(width));
    put32(header, quint32(height));
    header.append(char(8)); // bits per channel
    header.append(char(2)); // RGB
    header.append(3, char(0)); // deflate, adaptive filtering, no interlace
    QByteArray png(signature, 8);
    chunk(png, "IHDR", header);
    if (source.dotsPerMeterX() > 0 && source.dotsPerMeterY() > 0) {
        QByteArray density;
        put32(density, quint32(source.dotsPerMeterX()));
        put32(density, quint32(source.dotsPerMeterY()));
        density.append(char(1)); // per metre
        chunk(png, "pHYs", density);
    }
    chunk(png, "IDAT", stream);
    chunk(png, "IEND", {});
    return png;
}

} // namespace PngWriter
