/*
 * Checks the binary form of ink drawings: that encoding and decoding give back an equal drawing,
 * that equal drawings give equal bytes, and that the exact layout holds. Sample strokes vary their
 * fields in different ways, because the encoder stores a field once when all points share it and
 * per point otherwise. Bytes that are damaged, cut short or too long must be refused whole, while
 * values that are not finite cost only the point or stroke they sit in.
 */
#include "core/ink/ink_drawing.h"
#include "ink_samples.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A pressure stroke: every field changes from point to point.
InkStroke tabletStroke()
{
    InkStroke stroke;
    stroke.ink = InkType::fountainPen;
    // Each channel has its own 16-bit value, so a colour cut down to 8 bits or with its channels
    // swapped would not compare equal.
    stroke.color = QColor::fromRgba64(0x1234, 0x5678, 0x9ABC, 0xDEF0);
    stroke.transform = QTransform(0.5, 0.25, -0.25, 0.5, 10, -20);
    // A date before 1970, which reads back only if the field is signed.
    stroke.creationDate = -5;
    for (int i = 0; i < 5; ++i) {
        // Height is one more than width at each point, so it can be stored neither once for the
        // stroke nor as a copy of the width.
        stroke.points.append({10.5f * i, -2.25f * i, 0.008f * i, 1.0f + i, 2.0f + i, 1 - 0.1f * i, 0.5f * i,
            0.1f * i, 1.5f - 0.2f * i});
    }
    return stroke;
}

InkDrawing sampleDrawing()
{
    InkDrawing drawing;
    drawing.strokes.append(tabletStroke());
    drawing.strokes.append(
        mouseStroke(straight({0, 0}, {30, 40}, 10), 3, InkType::marker, QColor(255, 220, 0, 128)));
    drawing.strokes.append(mouseStroke({{5, 5}}, 0.5, InkType::pencil));
    InkStroke flat = mouseStroke({{1, 2}, {3, 4}}, 4, InkType::monoline);
    // Width stays 4 at both points while height goes from 4 to 6, so one is shared and the other
    // is stored per point.
    flat.points[1].height = 6; // taller than wide at one point
    drawing.strokes.append(flat);
    return drawing;
}

} // namespace

TEST(InkDrawing, EncodedBytesReadBackAsTheSameDrawing)
{
    const InkDrawing drawing = sampleDrawing();
    EXPECT_EQ(InkDrawing::decode(drawing.encode()), drawing);
    // Each stroke also goes alone, so a failure names the ink it belongs to.
    for (const InkStroke &stroke : drawing.strokes) {
        SCOPED_TRACE(int(stroke.ink));
        EXPECT_EQ(InkDrawing::decode(InkDrawing{{stroke}}.encode()), InkDrawing{{stroke}});
    }
    // No strokes still encode to bytes that read back. Only data() treats such a drawing as
    // absent.
    EXPECT_EQ(InkDrawing::decode(InkDrawing().encode()), InkDrawing());
}

TEST(InkDrawing, TheSameDrawingAlwaysGivesTheSameBytes)
{
    const InkDrawing drawing = sampleDrawing();
    EXPECT_EQ(drawing.encode(), sampleDrawing().encode());
    EXPECT_EQ(drawing.encode(), InkDrawing::decode(drawing.encode())->encode());

    // Equal values spelled differently: -0 and 0 are the same place.
    InkDrawing negativeZero = drawing;
    // The two zeros compare equal but differ in their sign bit, so the encoder must bring them to
    // one form or equal drawings would give different bytes.
    negativeZero.strokes[2].points[0].timeOffset = -0.0f;
    negativeZero.strokes[2].transform = QTransform(1, -0.0, 0, 1, -0.0, 0);
    EXPECT_EQ(negativeZero, drawing);
    EXPECT_EQ(negativeZero.encode(), drawing.encode());
}

TEST(InkDrawing, KeepsTheLayoutOfItsBytes)
{
    InkDrawing drawing;
    drawing.strokes.append(mouseStroke({{1, 2}, {3, 4}}, 2));
    const QByteArray bytes = drawing.encode();
    // Numbers are stored with the lowest byte first. A change to any byte here would make drawings
    // already stored read differently or not at all, so a new layout needs a new version number.
    const QByteArray expected = QByteArray::fromHex("4257494e4b01" // "BWINK", version 1
                                                    "01000000" // one stroke
                                                    "00" // pen
                                                    "000000000000ffff" // opaque black
                                                    "000000000000f03f"
                                                    "0000000000000000"
                                                    "0000000000000000"
                                                    "000000000000f03f" // m11 m12 m21 m22
                                                    "0000000000000000"
                                                    "0000000000000000" // dx dy
                                                    "00c02cc899010000" // created: 1,760,000,000,000 ms
                                                    "02000000" // two points
                                                    "7e" // only the time changes from point to point
                                                    "00000040"
                                                    "00000040"
                                                    "0000803f"
                                                    "0000803f"
                                                    "00000000"
                                                    "db0fc93f" // 2 by 2, 1, 1, 0, π/2
                                                    "0000803f"
                                                    "00000040"
                                                    "00000000" // (1, 2) at 0 s
                                                    "00004040"
                                                    "00008040"
                                                    "0ad7233c"); // (3, 4) at 0.01 s
    EXPECT_EQ(bytes.toHex().toStdString(), expected.toHex().toStdString());

    // A mouse stroke costs 12 bytes a point.
    const InkDrawing long_{{mouseStroke(straight({0, 0}, {500, 0}, 99))}};
    // 10 bytes of header, then 94 for the stroke: ink 1, colour 8, transform 48, date 8, point
    // count 4, flags 1 and six shared floats 24. The 100 points store x, y and time, 12 bytes
    // each, which makes 1304.
    EXPECT_EQ(long_.encode().size(), 10 + 94 + 100 * 12);
}

TEST(InkDrawing, IsAbsentWithoutStrokes)
{
    EXPECT_EQ(InkDrawing().data(), std::nullopt);
    const InkDrawing drawing = sampleDrawing();
    EXPECT_EQ(drawing.data(), drawing.encode());
}

TEST(InkDrawing, RefusesBytesItCannotRead)
{
    QByteArray otherVersion = sampleDrawing().encode();
    // Offset 5 is the version, right after the five letters. The stroke count fills 6 to 9, so the
    // first stroke's ink is at 10.
    otherVersion[5] = 2;
    QByteArray unknownInk = sampleDrawing().encode();
    unknownInk[10] = 9;
    QByteArray heightTwice = InkDrawing{{mouseStroke({{1, 2}})}}.encode();
    // The flags follow the header and 69 bytes of the stroke: 10 + 69 = 79. With a single point a
    // float takes 4 bytes whether shared or not, so the length still fits and only the
    // contradiction can be refused.
    heightTwice[79] = char(0xFC); // "height the same everywhere" and "height is the width" at once
    QByteArray tooManyPoints = InkDrawing{{mouseStroke({{1, 2}})}}.encode();
    // The lowest byte of the point count, at 10 + 1 + 8 + 48 + 8 = 75.
    tooManyPoints[75] = char(0xFF); // the point count says 255 with the bytes for one

    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", ""},
        {"text", "ink"},
        {"the older JSON drawing", R"({"strokes":[],"v":1})"},
        {"an image", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")},
        {"magic only", "BWINK"},
        {"other version", otherVersion},
        {"unknown ink", unknownInk},
        {"height stored twice over", heightTwice},
        {"count beyond the bytes", tooManyPoints},
        {"trailing byte", sampleDrawing().encode() + 'x'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(InkDrawing::decode(c.data));
    }

    // Cut anywhere, the bytes are refused.
    const QByteArray whole = sampleDrawing().encode();
    // Covers each length from nothing to one byte short. With the trailing byte above, this means
    // only the exact length is accepted.
    for (qsizetype n = 0; n < whole.size(); ++n)
        ASSERT_FALSE(InkDrawing::decode(whole.first(n))) << n;
}

TEST(InkDrawing, SkipsPointsThatAreNotFiniteAndDropsStrokesLeftEmpty)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    InkDrawing drawing;
    drawing.strokes.append(mouseStroke({{1, 1}, {2, 2}, {3, 3}}));
    drawing.strokes[0].points[1].x = nan;
    drawing.strokes.append(mouseStroke({{4, 4}}));
    // The stroke's only point goes, and the stroke with it.
    drawing.strokes[1].points[0].width = drawing.strokes[1].points[0].height = inf;
    drawing.strokes.append(mouseStroke({{5, 5}, {6, 6}}));
    drawing.strokes[2].transform = QTransform(std::numeric_limits<double>::infinity(), 0, 0, 1, 0, 0);
    drawing.strokes.append(InkStroke());
    drawing.strokes.append(mouseStroke({{7, 7}}));

    const std::optional<InkDrawing> read = InkDrawing::decode(drawing.encode());
    ASSERT_TRUE(read);
    // Five strokes went in. The second lost its only point, the third has an infinite transform
    // and the fourth never had points, which leaves the first and the last.
    ASSERT_EQ(read->strokes.size(), 2);
    // Compared point by point with the originals, because a NaN never equals itself and the whole
    // drawing could not match.
    EXPECT_EQ(read->strokes[0].points,
        (QList<InkPoint>{drawing.strokes[0].points[0], drawing.strokes[0].points[2]}));
    EXPECT_EQ(read->strokes[1], drawing.strokes[4]);
}
