#include "core/transfer/png_writer.h"

#include <QtEndian>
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

// Deflates what waits in `deflater` onto the end of `out`, `flush` as deflate() takes it; false
// when zlib fails, or a finish does not end the stream.
bool drain(z_stream &deflater, QByteArray &out, int flush)
{
    constexpr qsizetype step = 64 * 1024;
    int result = Z_OK;
    do {
        const qsizetype at = out.size();
        out.resize(at + step);
        deflater.next_out = reinterpret_cast<Bytef *>(out.data() + at);
        deflater.avail_out = uInt(step);
        result = deflate(&deflater, flush);
        out.resize(out.size() - qsizetype(deflater.avail_out));
    } while (result == Z_OK && deflater.avail_out == 0);
    // No room was needed after all: zlib tells so as an error that is none.
    return flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK || result == Z_BUF_ERROR;
}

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
    // Raw deflate at zlib's fastest level: ink over white is mostly runs of white and of solid ink,
    // which it finds a pixel or a row back. The stream starts empty, so nothing in it copies from
    // a strip before.
    z_stream deflater{};
    if (deflateInit2(&deflater, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    Strip out;
    out.width = source.width();
    out.rows = source.height();
    out.dotsPerMeterX = source.dotsPerMeterX();
    out.dotsPerMeterY = source.dotsPerMeterY();
    out.last = last;
    const qsizetype rowBytes = 1 + qsizetype(out.width) * bytesPerPixel; // with the filter byte
    out.rowBytes = qint64(rowBytes) * out.rows;

    // Each row behind PNG's filter byte "none".
    std::vector<uchar> row(size_t(rowBytes), 0);
    uLong adler = adler32(0, nullptr, 0);
    bool ok = true;
    for (int y = 0; ok && y < out.rows; ++y) {
        overWhite(reinterpret_cast<const QRgb *>(source.constScanLine(y)), out.width, row.data() + 1);
        adler = adler32(adler, row.data(), uInt(rowBytes));
        deflater.next_in = row.data();
        deflater.avail_in = uInt(rowBytes);
        ok = drain(deflater, out.deflated, Z_NO_FLUSH);
    }
    // A strip above another ends on a byte with an empty stored block, so the next one's blocks
    // follow it; the bottom one ends the stream.
    ok = ok && drain(deflater, out.deflated, last ? Z_FINISH : Z_SYNC_FLUSH);
    deflateEnd(&deflater);
    if (!ok)
        return {};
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
