/*
 * Checks that MealPhoto::jpeg turns picture bytes into an upright JPEG of limited size without
 * metadata, and gives no value for bytes that hold no image. Inputs are built in memory, and
 * successful results are read back through decoded. JPEG is lossy, so colours are compared with a
 * tolerance while sizes must match exactly.
 */
#include "core/diet/meal_photo.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

QImage decoded(const QByteArray &bytes)
{
    QBuffer buffer;
    // QBuffer ignores setData while it is open, so the bytes go in first.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Applies a stored orientation flag, so sizes and pixels are those a viewer would show. A
    // failed read returns a null image of size 0 × 0.
    reader.setAutoTransform(true);
    return reader.read();
}

// The high byte goes first, the order that "MM" announces at the start of the TIFF block.
void appendU16(QByteArray &out, quint16 value)
{
    out.append(char(value >> 8)).append(char(value & 0xff));
}

void appendU32(QByteArray &out, quint32 value)
{
    appendU16(out, quint16(value >> 16));
    appendU16(out, quint16(value & 0xffff));
}

// A camera's JPEG: the pixels stored sideways with an orientation flag (6: turn 90° clockwise to
// show), and a description that must not travel on.
QByteArray sidewaysPhoto(const QImage &stored, const QByteArray &description)
{
    // The length is given because the literal holds a NUL, which would otherwise end it after
    // "MM".
    QByteArray tiff("MM\0\x2a", 4);
    appendU32(tiff, 8);
    // The 8-byte header, 2-byte entry count, two 12-byte entries and 4-byte next-directory offset
    // make 38, where the description starts. Another entry would move it.
    const quint32 stringOffset = 8 + 2 + 2 * 12 + 4;
    appendU16(tiff, 2);
    appendU16(tiff, 0x010e); // ImageDescription, ASCII
    appendU16(tiff, 2);
    appendU32(tiff, quint32(description.size() + 1));
    appendU32(tiff, stringOffset);
    appendU16(tiff, 0x0112); // Orientation, SHORT
    appendU16(tiff, 3);
    appendU32(tiff, 1);
    // A SHORT fills the first two of the four value bytes; the zero after it pads the rest.
    appendU16(tiff, 6);
    appendU16(tiff, 0);
    appendU32(tiff, 0); // no next directory
    tiff.append(description).append('\0');

    QByteArray app1("\xff\xe1", 2);
    // The length counts its own 2 bytes and the 6 of the Exif header, but not the marker. A
    // 23-character description gives a TIFF block of 38 + 24 = 62 bytes and a length of 70.
    appendU16(app1, quint16(2 + 6 + tiff.size()));
    app1.append(QByteArray("Exif\0\0", 6)).append(tiff);

    QByteArray jpeg = encoded(stored, "jpeg");
    return jpeg.insert(2, app1); // right after the start-of-image marker
}

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
        && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST(MealPhoto, ScalesTheLongerSideAndKeepsTheShape)
{
    QImage photo(4032, 3024, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 40));
    const QByteArray source = encoded(photo, "jpeg");
    // The shorter side follows the longer one: 3024 × 1024 / 4032 = 768, and for the portrait 300
    // × 320 / 900 = 106.67, rounded to 107.
    const struct
    {
        const char *name;
        QByteArray bytes;
        int maxPixel;
        QSize size;
    } cases[] = {
        {"upload copy", source, 1024, {1024, 768}},
        {"thumbnail", source, 320, {320, 240}},
        {"small image is not enlarged", encoded(QImage(200, 100, QImage::Format_RGB32), "png"), 320,
            {200, 100}},
        {"portrait", encoded(QImage(300, 900, QImage::Format_RGB32), "png"), 320, {107, 320}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> out = MealPhoto::jpeg(c.bytes, c.maxPixel, 0.7);
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->startsWith("\xff\xd8"));
        EXPECT_EQ(decoded(*out).size(), c.size);
    }
}

TEST(MealPhoto, TurnsASidewaysPhotoUprightAndKeepsNoMetadata)
{
    // Stored 40 × 20: red on the left, blue on the right. Turned clockwise, red is on top.
    QImage stored(40, 20, QImage::Format_RGB32);
    QPainter painter(&stored);
    painter.fillRect(0, 0, 20, 20, Qt::red);
    painter.fillRect(20, 0, 20, 20, Qt::blue);
    painter.end();
    const QByteArray source = sidewaysPhoto(stored, "37.5665N 126.9780E home");
    ASSERT_EQ(decoded(source).size(), QSize(20, 40)) << "the fixture carries its orientation";

    const std::optional<QByteArray> out = MealPhoto::jpeg(source, MealPhoto::thumbnailPixels, 0.9);
    ASSERT_TRUE(out);
    const QImage upright = decoded(*out);
    ASSERT_EQ(upright.size(), QSize(20, 40));
    // Rows 5 and 35 lie well away from the colour edge at row 20, where compression blends red
    // into blue.
    EXPECT_TRUE(near(upright.pixelColor(10, 5), Qt::red));
    EXPECT_TRUE(near(upright.pixelColor(10, 35), Qt::blue));
    EXPECT_FALSE(out->contains("Exif"));
    EXPECT_FALSE(out->contains("126.9780"));

    QBuffer buffer;
    buffer.setData(*out);
    buffer.open(QIODevice::ReadOnly);
    // The pixels are already turned, so a flag left behind would make a viewer turn them again.
    EXPECT_EQ(QImageReader(&buffer).transformation(), QImageIOHandler::TransformationNone);
}

TEST(MealPhoto, GivesNothingForBytesThatAreNoImage)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"text", "오늘 점심은 김밥"_ba},
        {"a header alone", "\xff\xd8\xff\xe0"_ba},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(MealPhoto::jpeg(c.bytes, MealPhoto::uploadPixels, MealPhoto::uploadQuality));
    }
}

TEST(MealPhoto, PutsTransparentPixelsOnWhite)
{
    QImage clear(50, 50, QImage::Format_ARGB32);
    // Qt::transparent is black with zero alpha and JPEG has no alpha channel, so merely dropping
    // the alpha would give black.
    clear.fill(Qt::transparent);
    const std::optional<QByteArray> out = MealPhoto::jpeg(encoded(clear, "png"), 320, 0.9);
    ASSERT_TRUE(out);
    EXPECT_TRUE(near(decoded(*out).pixelColor(25, 25), Qt::white));
}
