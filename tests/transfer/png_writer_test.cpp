/*
 * Checks PngWriter against Qt itself: test images are drawn in memory, encoded as PNG, decoded
 * again with QImage and compared pixel by pixel with the same ink painted over white by QPainter.
 * The helpers at the top supply that reference and the inputs, from empty canvases to noise and
 * antialiased strokes. The last test cuts one image into strips and joins them, expecting the same
 * picture as encoding it whole, and then lists the strip sequences that join must refuse.
 */
#include "core/transfer/png_writer.h"

#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// The ink laid over white the way a painter does it.
QImage paintedOnWhite(const QImage &ink)
{
    // RGB32 holds no alpha, so drawing the ink here blends it for good, and the result can be
    // compared with a decoded PNG in the same format.
    QImage image(ink.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(0, 0, ink);
    painter.end();
    return image;
}

QImage blank(int width, int height)
{
    // A new QImage has uninitialised pixels, so the fill is what makes the canvas empty.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Every pixel a different premultiplied colour, alpha from clear to opaque.
QImage noise(int width, int height)
{
    QImage image = blank(width, height);
    // The fixed seed gives the same pixels on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // In a premultiplied format no channel may exceed alpha, hence the bounds of alpha +
            // 1: with alpha 10, each channel is drawn from 0 to 10.
            const int alpha = random.bounded(256);
            row[x] = qRgba(
                random.bounded(alpha + 1), random.bounded(alpha + 1), random.bounded(alpha + 1), alpha);
        }
    }
    return image;
}

// Strokes of pen and marker over a mostly empty page, some rows repeating, some not.
QImage strokes(int width, int height)
{
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x11, 0x11, 0x11), 3));
    painter.drawLine(10, 10, width - 10, height / 3);
    painter.setPen(QPen(QColor(255, 220, 0, 90), 16));
    // The marker is translucent and falls by 7 pixels across the page, so its blended edge differs
    // between neighbouring rows.
    painter.drawLine(0, height / 2, width, height / 2 + 7);
    // At a width of 1 this rectangle is 1 / 2 = 0 wide and draws nothing; the column case rests on
    // the lines above.
    painter.fillRect(QRect(width / 4, height * 2 / 3, width / 2, 40), QColor(0x33, 0x66, 0xcc));
    painter.end();
    return image;
}

TEST(PngWriter, ShowsTheInkAsPaintedOnWhite)
{
    const struct
    {
        const char *name;
        QImage ink;
    } cases[] = {
        {"nothing drawn", blank(40, 30)},
        {"one pixel", noise(1, 1)},
        {"every alpha and colour, an odd width", noise(257, 61)},
        {"strokes over many bands of rows", strokes(1201, 900)},
        {"a one-pixel column", strokes(1, 300)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> png = PngWriter::inkOnWhite(c.ink);
        ASSERT_TRUE(png);
        EXPECT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n"));
        const QImage read = QImage::fromData(*png, "PNG");
        ASSERT_FALSE(read.isNull());
        EXPECT_FALSE(read.hasAlphaChannel());
        // QImage compares formats as well as pixels, so the decoded image is first brought to the
        // reference's format.
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), paintedOnWhite(c.ink));
    }
}

TEST(PngWriter, TakesOtherFormatsAndRefusesNone)
{
    EXPECT_FALSE(PngWriter::inkOnWhite(QImage()));

    QImage straight(3, 2, QImage::Format_ARGB32);
    // Straight alpha, unlike the other inputs: half-covered (200, 40, 10) over white comes to
    // about (227, 147, 132).
    straight.fill(QColor(200, 40, 10, 128));
    const std::optional<QByteArray> png = PngWriter::inkOnWhite(straight);
    ASSERT_TRUE(png);
    EXPECT_EQ(QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32), paintedOnWhite(straight));
}

TEST(PngWriter, SquashesAnEmptyPage)
{
    // A page-sized canvas with nothing drawn: five megabytes of white rows come to a few dozen
    // kilobytes.
    const std::optional<QByteArray> png = PngWriter::inkOnWhite(blank(1152, 1452));
    ASSERT_TRUE(png);
    EXPECT_LT(png->size(), 64 * 1024);
    EXPECT_EQ(QImage::fromData(*png, "PNG").pixelColor(1151, 1451), QColor(Qt::white));
}

} // namespace

TEST(PngWriter, StripsJoinIntoOneImage)
{
    const QImage ink = strokes(301, 260);
    // Rows 0, 1 to 89, 90 to 199 and 200 to 259: a one-row strip, strips across the strokes.
    QList<PngWriter::Strip> strips;
    // Each strip runs from one entry to the next, giving heights of 1, 89, 110 and 60; the flag
    // for the bottom strip is true where the next entry is 260, the image height.
    const int tops[] = {0, 1, 90, 200, 260};
    for (int i = 0; i + 1 < int(std::size(tops)); ++i)
        strips.append(PngWriter::strip(ink.copy(0, tops[i], 301, tops[i + 1] - tops[i]), tops[i + 1] == 260));
    const std::optional<QByteArray> png = PngWriter::join(strips);
    ASSERT_TRUE(png);
    const QImage read = QImage::fromData(*png, "PNG");
    ASSERT_EQ(read.size(), ink.size());
    EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), paintedOnWhite(ink));
    // One strip is the whole image's own PNG.
    EXPECT_EQ(PngWriter::join({PngWriter::strip(ink, true)}), PngWriter::inkOnWhite(ink));

    // Each sequence breaks one rule: at least one strip, none of them empty, equal widths, and the
    // last flag on the bottom strip and on no other.
    const struct
    {
        const char *name;
        QList<PngWriter::Strip> strips;
    } refused[] = {
        {"no strips", {}},
        {"a bottom strip not made last", {PngWriter::strip(ink, false)}},
        {"a last strip above another", {PngWriter::strip(ink, true), PngWriter::strip(ink, true)}},
        {"an empty strip", {PngWriter::strip(QImage(), false), PngWriter::strip(ink, true)}},
        {"different widths", {PngWriter::strip(blank(20, 4), false), PngWriter::strip(blank(21, 4), true)}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PngWriter::join(c.strips));
    }
}
