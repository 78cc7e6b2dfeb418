#include "core/ink/ink_drawing.h"
#include "core/transfer/handwriting_images.h"
#include "core/transfer/note_pdf.h"
#include "core/transfer/zip_format.h"

#include <cmath>
#include <gtest/gtest.h>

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
