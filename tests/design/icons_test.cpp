/*
 * Checks the icon set through its lookups: names(), contains(), pixmap() and icon(). Drawings are
 * turned into images and read pixel by pixel, with foreignPixels judging their colour and
 * drawnPixels how much of the square is inked. Cache keys show whether a repeated request is
 * answered with the kept drawing, and sizes are compared at more than one pixel ratio. No window
 * is shown; the drawings are examined in memory.
 */
#include "core/ink/ink_tool.h"
#include "core/notes/markdown_editor_controller.h"
#include "ui/design/icons.h"

#include <QImage>
#include <QSet>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The drawn pixels that are not `colour`: opaque ones off by anything, edge pixels off by more
// than the rounding of their coverage.
int foreignPixels(const QImage &image, const QColor &colour)
{
    int foreign = 0;
    // Format_ARGB32 stores colours that are not multiplied by alpha, so a half-transparent red
    // edge still reads as red and can be compared with `colour` directly.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb pixel = plain.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (alpha == 0)
                continue;
            // Multiplying by a small alpha and dividing again loses precision, so the allowance
            // grows as a pixel fades: 0 at alpha 255, 3 at alpha 128 and 27 at alpha 10. At alpha
            // 1 it is 257, which accepts any colour.
            const int slack = alpha == 255 ? 0 : 2 + 255 / alpha;
            const bool off = std::abs(qRed(pixel) - colour.red()) > slack
                || std::abs(qGreen(pixel) - colour.green()) > slack
                || std::abs(qBlue(pixel) - colour.blue()) > slack;
            foreign += off ? 1 : 0;
        }
    }
    return foreign;
}

// Counts pixels with any ink at all, so a faint antialiased edge weighs as much as a solid line.
int drawnPixels(const QImage &image)
{
    int count = 0;
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x)
            count += qAlpha(plain.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(Icons, TheSetHoldsEverySymbolTheToolbarsHeaderPaletteAndTrayName)
{
    // Part of the list comes from the symbol() functions of the actions and tools themselves, so
    // one that takes a new symbol is covered without editing this test.
    QStringList wanted;
    for (const MarkdownEditorController::FormatAction action : MarkdownEditorController::formatActions())
        wanted << MarkdownEditorController::symbol(action);
    for (const InkTool tool : InkTools::all)
        wanted << InkTools::symbol(tool);
    wanted << u"arrow.uturn.backward"_s << u"arrow.uturn.forward"_s << u"trash"_s << u"chevron.up"_s
           << u"plus.circle"_s;
    wanted << u"magnifyingglass"_s << u"gearshape"_s << u"person.crop.circle.badge.exclamationmark"_s
           << u"brindlewick"_s;
    const QStringList names = Icons::names();
    for (const QString &name : wanted) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(names.contains(name));
        EXPECT_TRUE(Icons::contains(name));
    }
    // An unknown name gives a null pixmap and a null icon, not a blank square of the asked size.
    EXPECT_FALSE(Icons::contains(u"bold.italic"_s));
    EXPECT_TRUE(Icons::pixmap(u"bold.italic"_s, 16, Qt::black).isNull());
    EXPECT_TRUE(Icons::icon(u"bold.italic"_s, Qt::black).isNull());
}

TEST(Icons, EverySymbolIsItsOwnDrawingInTheColourAsked)
{
    const QColor colour(0x2F, 0x6F, 0xDE);
    QSet<QByteArray> drawings;
    for (const QString &name : Icons::names()) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = Icons::pixmap(name, 24, colour).toImage();
        ASSERT_EQ(image.size(), QSize(24, 24));
        const int drawn = drawnPixels(image);
        EXPECT_GT(drawn, 24) << "a drawing, not an empty square";
        // Of the 576 pixels at most 431 may be inked.
        EXPECT_LT(drawn, 24 * 24 * 3 / 4) << "lines, not a filled square";
        EXPECT_EQ(foreignPixels(image, colour), 0);
        const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
        // QByteArray copies the bytes, so the entry outlives `plain`. At four bytes a pixel a row
        // needs no padding, so two equal pictures give equal bytes and would collapse into one
        // entry of the set.
        drawings.insert(QByteArray(reinterpret_cast<const char *>(plain.constBits()), plain.sizeInBytes()));
    }
    EXPECT_EQ(drawings.size(), Icons::names().size()) << "no two symbols look alike";
}

TEST(Icons, ASymbolAskedAgainIsDrawnOnceForEachLook)
{
    // The later looks differ from the first in one property at a time: colour, side, then ratio.
    const struct
    {
        int side;
        QColor colour;
        qreal ratio;
    } looks[] = {
        {16, Qt::red, 1},
        {16, Qt::blue, 1},
        {20, Qt::red, 1},
        {16, Qt::red, 2},
    };
    for (const auto &look : looks) {
        SCOPED_TRACE(look.side * 10 + int(look.ratio));
        const QPixmap first = Icons::pixmap(u"link"_s, look.side, look.colour, look.ratio);
        const QPixmap again = Icons::pixmap(u"link"_s, look.side, look.colour, look.ratio);
        // Equal cache keys mean that both pixmaps share the same data. The looks run one after
        // another in one process, so a cache that ignored colour would hand the red drawing to the
        // blue look and fail the colour check below.
        EXPECT_EQ(again.cacheKey(), first.cacheKey()) << "the drawing is kept, not made again";
        EXPECT_EQ(again.size(), QSize(look.side, look.side) * look.ratio);
        EXPECT_EQ(again.devicePixelRatio(), look.ratio);
        EXPECT_EQ(foreignPixels(again.toImage(), look.colour), 0);
    }
}

TEST(Icons, PixmapsAndIconsAreSharpAtTheirSize)
{
    const QPixmap retina = Icons::pixmap(u"link"_s, 15, Qt::red, 2);
    EXPECT_EQ(retina.size(), QSize(30, 30));
    EXPECT_EQ(retina.deviceIndependentSize(), QSizeF(15, 15));

    const QIcon icon = Icons::icon(u"brindlewick"_s, Qt::white);
    ASSERT_FALSE(icon.isNull());
    // QIcon::pixmap may return less than was asked for, so an icon holding just a few fixed sizes
    // would miss an odd one such as 100.
    for (const int side : {16, 22, 48, 100}) {
        SCOPED_TRACE(side);
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        EXPECT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(foreignPixels(image, Qt::white), 0);
    }
    EXPECT_TRUE(icon.availableSizes().contains(QSize(22, 22))) << "what a tray panel lists";
    const QImage normal = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled
        = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    // Fading is looked for in the alpha, not in the colour, and one fainter pixel is enough.
    int lighter = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            lighter += qAlpha(disabled.pixel(x, y)) < qAlpha(normal.pixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(lighter, 0) << "a disabled symbol is drawn fainter";
}
