#include "core/ink/ink_drawing.h"
#include "core/transfer/handwriting_images.h"
#include "core/transfer/note_pdf.h"
#include "core/transfer/zip_format.h"

#include <QImage>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// `lines` lines of wavy strokes, so that a drawing of many lines is cut into many strips.
QByteArray handwriting(int lines, float width)
{
    InkDrawing drawing;
    for (int line = 0; line < lines; ++line) {
        InkStroke stroke;
        stroke.color = QColor(0x11, 0x11, 0x11);
        for (int i = 0; i < 25; ++i) {
            InkPoint point;
            point.x = float(20 + 9 * i);
            point.y = float(30 + 50 * line + 9 * std::sin(i / 2.0 + line));
            point.width = point.height = width;
            stroke.points.append(point);
        }
        drawing.strokes.append(stroke);
    }
    return drawing.encode();
}

} // namespace

TEST(HandwritingImages, MakesEachDrawingsPngInOrderWithItsChecksum)
{
    const QList<QByteArray> drawings
        = {handwriting(30, 3), "no drawing"_ba, handwriting(1, 5), QByteArray(), handwriting(12, 2)};
    const QList<QFuture<std::optional<HandwritingImages::Image>>> images = HandwritingImages::make(drawings);
    ASSERT_EQ(images.size(), drawings.size());
    for (qsizetype i = 0; i < drawings.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<InkDrawing> drawing = InkDrawing::decode(drawings[i]);
        const std::optional<HandwritingImages::Image> image = images[i].result();
        ASSERT_EQ(image.has_value(), drawing.has_value());
        if (!drawing)
            continue;
        EXPECT_EQ(image->png, NotePDF::pngData(*drawing));
        EXPECT_EQ(image->crc, ZipFormat::crc32(image->png));
    }
    EXPECT_GT(NotePDF::pngStripTops(*InkDrawing::decode(drawings[0])).size(), 5);
}

namespace {

// The length of a PNG's image data: the one IDAT chunk the writer makes.
qsizetype imageDataBytes(const QByteArray &png)
{
    const qsizetype type = png.indexOf("IDAT");
    return type < 4 ? -1 : qsizetype(qFromBigEndian<quint32>(png.constData() + type - 4));
}

// What zlib's fastest level makes of the image's rows in one stream, each behind the filter byte
// "none", as the writer lays them out.
qsizetype fastestZlibBytes(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray rows;
    for (int y = 0; y < rgb.height(); ++y) {
        rows.append('\0');
        rows.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
    }
    QByteArray out(qsizetype(compressBound(uLong(rows.size()))), Qt::Uninitialized);
    uLongf length = uLongf(out.size());
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &length,
            reinterpret_cast<const Bytef *>(rows.constData()), uLong(rows.size()), 1)
        != Z_OK)
        return -1;
    return qsizetype(length);
}

} // namespace

TEST(HandwritingImages, AreNoLargerThanZlibsFastestLevelMakesThem)
{
    // Drawings cut into many strips and into one: strips deflated apart cost no more than one stream.
    for (const auto &[lines, width] : {std::pair{40, 3.0f}, std::pair{12, 8.0f}, std::pair{1, 2.0f}}) {
        SCOPED_TRACE(lines);
        const QList<QFuture<std::optional<HandwritingImages::Image>>> images
            = HandwritingImages::make({handwriting(lines, width)});
        const std::optional<HandwritingImages::Image> image = images.first().result();
        ASSERT_TRUE(image);
        const QImage read = QImage::fromData(image->png, "PNG");
        ASSERT_FALSE(read.isNull());
        const qsizetype fastest = fastestZlibBytes(read);
        ASSERT_GT(fastest, 0);
        EXPECT_LE(imageDataBytes(image->png), fastest);
    }
}
