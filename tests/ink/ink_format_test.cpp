/*
 * Checks the conversion between ink drawings and their JSON text both ways: writing strokes as x,
 * y, width triples in page coordinates, and reading such text back into encoded drawing bytes.
 * Small helpers call the reader with a fixed moment and decode its bytes, so the tests compare
 * drawings and not encodings. Positions and widths are mostly compared after the stroke's
 * transform, because the reader stores thin strokes enlarged under a shrinking scale. Further
 * tests cover colour texts and the cache that keeps texts by their drawing's bytes.
 */
#include "core/ink/ink_format.h"
#include "ink_samples.h"

#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The moment a read stamps its strokes with.
const QDateTime drawnAt = QDateTime::fromSecsSinceEpoch(1'700'000'000);

// The self-check's thin line: a fountain-pen stroke along y = 400 from x = 0 to 400, 3 wide, under
// a quarter scale.
InkDrawing thinLine()
{
    // Under the quarter scale the line lands on y = 100 from x = 0 to 100, and its width of 3 ×
    // 0.25 = 0.75 is written as 0.8.
    InkStroke stroke = mouseStroke(straight({0, 400}, {400, 400}, 10), 3, InkType::fountainPen);
    stroke.transform = QTransform::fromScale(0.25, 0.25);
    return {{stroke}};
}

// Runs a text through the reader and decodes what it gives; nullopt stands both for a refused text
// and for bytes that do not decode. The text ends at its first zero byte, as its length is taken
// from the pointer.
std::optional<InkDrawing> read(const char *text)
{
    const std::optional<QByteArray> data = InkFormat::drawingData(QByteArrayView(text), drawnAt);
    return data ? InkDrawing::decode(*data) : std::nullopt;
}

// The stroke's points mapped through its transform, with their drawn widths: x, y, w, x, y, w, ….
QList<double> drawn(const InkStroke &stroke)
{
    QList<double> out;
    for (const InkPoint &p : stroke.points) {
        // A pen point stored at (40, 80) with width 2 under a quarter scale comes out as 10, 20,
        // 0.5. Comparing stored values instead would tie a test to the scale the reader chose.
        const QPointF at = stroke.transform.map(QPointF(p.x, p.y));
        out << at.x() << at.y() << p.width * stroke.scale();
    }
    return out;
}

void expectNear(const QList<double> &actual, const QList<double> &expected)
{
    // The size check must come first and stop the helper, as the loop indexes both lists by the
    // length of the first. It returns from this helper alone; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << "at " << i;
}

} // namespace

TEST(InkFormat, WritesTheThinLineInPageCoordinates)
{
    QString expected = uR"({"v":1,"strokes":[{"ink":"pen","color":"#000000FF","points":[)"_s;
    // A point falls every 2 page units, so the line gives 51 triples, both ends included.
    for (int x = 0; x <= 100; x += 2)
        expected += (x ? u","_s : QString()) + QString::number(x) + u",100,0.8"_s;
    expected += u"]}]}"_s;
    EXPECT_EQ(InkFormat::json(thinLine()), expected);
}

TEST(InkFormat, WritesInkColourAndNumbersInTheirFixedForm)
{
    InkDrawing drawing;
    // The 4 units between the points gain one point in the middle, at x = 12. Colours are written
    // as RRGGBBAA, so an alpha of 128 ends in 80.
    drawing.strokes.append(mouseStroke({{10, 10}, {14, 10}}, 3, InkType::pencil, QColor(255, 0, 0, 128)));
    drawing.strokes.append(InkStroke()); // yields no point: left out
    drawing.strokes.append(mouseStroke({{30, 1500}}, 8, InkType::marker, QColor(0x0F, 0x8A, 0x5F)));
    // Monoline has no name of its own in the text: it becomes a pen, and its width of 0.1 is
    // raised to 0.5.
    drawing.strokes.append(mouseStroke({{1, 2}}, 0.1f, InkType::monoline));
    EXPECT_EQ(InkFormat::json(drawing),
        uR"({"v":1,"strokes":[{"ink":"pencil","color":"#FF000080","points":[10,10,3,12,10,3,14,10,3]},)"
        uR"({"ink":"marker","color":"#0F8A5FFF","points":[30,1500,8]},)"
        uR"({"ink":"pen","color":"#000000FF","points":[1,2,0.5]}]})"_s);

    // Numbers keep at most one decimal, and halves go away from zero: 0.25 gives 0.3 and -2.25
    // gives -2.3. The float 0.15f lies slightly above 0.15, so it gives 0.2. A million is written
    // without an exponent, and -0.04 loses its minus sign along with its digits.
    const struct
    {
        float x;
        const char *text;
    } numbers[] = {
        {1e6f, "1000000"},
        {0.25f, "0.3"},
        {-2.25f, "-2.3"},
        {12.34f, "12.3"},
        {-0.04f, "0"},
        {0.15f, "0.2"},
        {100, "100"},
    };
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.text);
        const std::optional<QString> text = InkFormat::json({{mouseStroke({{n.x, 0}}, 1)}});
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->contains(u"\"points\":["_s + QString::fromLatin1(n.text) + u",0,1]"_s))
            << text->toStdString();
    }
}

TEST(InkFormat, RaisesThinWidthsToTheirFloor)
{
    // At full size the floor is 0.5, while these shrunk strokes go down to 0.2: 0.3 at half size
    // is 0.15 and comes out as 0.2, whereas 2 at half size is 1 and stays. A scale of 0 puts the
    // point at the origin but counts as 0.01 for the width, so 3 becomes 0.03 and is raised to
    // 0.2.
    const struct
    {
        const char *name;
        double scale;
        float width;
        const char *points;
    } cases[] = {
        {"full size", 1, 0.3f, "[5,5,0.5]"},
        {"half size", 0.5, 0.3f, "[2.5,2.5,0.2]"},
        {"half size, wide enough", 0.5, 2, "[2.5,2.5,1]"},
        {"tiny scale counts as 0.01", 0, 3, "[0,0,0.2]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InkStroke stroke = mouseStroke({{5, 5}}, c.width);
        stroke.transform = QTransform::fromScale(c.scale, c.scale);
        const std::optional<QString> text = InkFormat::json({{stroke}});
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->endsWith(u"\"points\":"_s + QString::fromLatin1(c.points) + u"}]}"_s))
            << text->toStdString();
    }
}

TEST(InkFormat, WritesNothingForDrawingsWithoutPointsOrWithNumbersThatAreNotFinite)
{
    EXPECT_EQ(InkFormat::json(InkDrawing()), std::nullopt);
    EXPECT_EQ(InkFormat::json({{InkStroke(), InkStroke()}}), std::nullopt);
    // 3e38 fits a float, but times 1e300 it passes the largest double and becomes infinite. One
    // such coordinate voids the whole text, even beside a sound stroke, unlike a finite point off
    // the page, which is just left out.
    InkStroke huge = mouseStroke({{3e38f, 0}});
    huge.transform = QTransform::fromScale(1e300, 1e300);
    EXPECT_EQ(InkFormat::json({{mouseStroke({{1, 1}}), huge}}), std::nullopt);
    InkStroke broken = mouseStroke({{1, 1}});
    broken.transform = QTransform(std::nan(""), 0, 0, 1, 0, 0);
    EXPECT_EQ(InkFormat::json({{broken}}), std::nullopt);
}

TEST(InkFormat, WritesNoTextLongerThanAReaderTakes)
{
    // Stored bytes from elsewhere may hold a stroke far longer than any page.
    const InkDrawing endless{{mouseStroke({{0, 0}, {3e38f, 0}})}};
    // At one point every 2 units this line would need about 1.5e38 points, so the writer has to
    // give up early instead of walking it to the end.
    EXPECT_EQ(InkFormat::json(endless), std::nullopt);
    // The longest line a text may hold still reads back.
    const std::optional<QByteArray> far = InkFormat::drawingData(
        QByteArrayView(
            R"({"v":1,"strokes":[{"ink":"marker","color":"#000","points":[0,0,0,1000000,1000000,0]}]})"),
        drawnAt);
    ASSERT_TRUE(far);
    // Width 0 reads as 0.2, so the marker line is stored 7.5 ÷ 0.2 = 37.5 times enlarged. Points
    // are spaced by page distance and not by stored distance, which keeps the text from growing by
    // that factor.
    const std::optional<QString> text = InkFormat::json(*InkDrawing::decode(*far));
    ASSERT_TRUE(text);
    EXPECT_LE(text->size(), InkFormat::maxTextBytes);
    EXPECT_TRUE(text->endsWith(u"1000000,1000000,0.2]}]}"_s));
}

TEST(InkFormat, WritesOnlyPointsItsReaderKeeps)
{
    // Stored drawing bytes from another device may hold points the reader skips as nonsense; the
    // text leaves them out, so what it says is what reads back.
    InkStroke wide = mouseStroke({{5, 5}}, 20'000);
    InkStroke scaledAway = mouseStroke({{2, 2}});
    scaledAway.transform = QTransform::fromScale(1e6, 1e6);
    const InkStroke inPage = mouseStroke({{10, 20}}, 3);
    // The page reaches up to and including 1,000,000 either way, measured after the transform: 2
    // under a scale of 1e6 is off it. In the row that leaves and comes back, points fall at
    // 999999, 1000001, 1000003, 1000001 and 999999; the middle three go, and the two left stay in
    // one stroke.
    const struct
    {
        const char *name;
        InkDrawing drawing;
        const char *points; // the points of the one stroke written; none: no text
    } cases[] = {
        {"far below the page", {{mouseStroke({{0, -1'048'576}}), inPage}}, "[10,20,3]"},
        {"far right of the page", {{inPage, mouseStroke({{1'000'000.1f, 0}})}}, "[10,20,3]"},
        {"at the edge", {{mouseStroke({{1'000'000, -1'000'000}}, 3)}}, "[1000000,-1000000,3]"},
        {"a nib wider than any", {{wide, inPage}}, "[10,20,3]"},
        {"moved off the page by its transform", {{scaledAway, inPage}}, "[10,20,3]"},
        {"leaving the page and coming back", {{mouseStroke({{999'999, 0}, {1'000'003, 0}, {999'999, 0}}, 3)}},
            "[999999,0,3,999999,0,3]"},
        {"nothing on the page", {{mouseStroke({{0, -1'048'576}})}}, nullptr},
        // Each step along it is left out, and there are more steps than any text holds.
        {"wandering far outside", {{mouseStroke({{2e7f, 0}, {3e38f, 0}})}}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> text = InkFormat::json(c.drawing);
        if (!c.points) {
            EXPECT_EQ(text, std::nullopt);
            continue;
        }
        ASSERT_TRUE(text);
        // A stroke that loses all its points leaves no empty entry behind, so there is one points
        // list even in the rows that start with two strokes.
        EXPECT_EQ(text->count(u"\"points\""_s), 1) << text->toStdString();
        EXPECT_TRUE(text->contains(u"\"points\":"_s + QString::fromLatin1(c.points) + u'}'))
            << text->toStdString();
        const std::optional<QByteArray> data = InkFormat::drawingData(*text, drawnAt);
        ASSERT_TRUE(data);
        const std::optional<InkDrawing> back = InkDrawing::decode(*data);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->strokes.size(), 1);
    }
}

TEST(InkFormat, ReadsTheThinLineBackInPlace)
{
    // The width 0.5 is below the pen's base width of 2, so the stroke gets the scale 0.5 ÷ 2 =
    // 0.25 and is stored four times as large, with width 2 and its first point at (40, 80).
    const std::optional<InkDrawing> drawing
        = read(R"({"v":1,"strokes":[{"ink":"pen","color":"#111111FF","points":[10,20,0.5,110,20,0.5]}]})");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->strokes.size(), 1);
    const InkStroke &stroke = drawing->strokes.first();
    EXPECT_EQ(stroke.ink, InkType::pen);
    EXPECT_EQ(stroke.color, QColor(0x11, 0x11, 0x11));
    EXPECT_EQ(stroke.transform, QTransform::fromScale(0.25, 0.25));
    ASSERT_EQ(stroke.points.size(), 2);
    EXPECT_EQ(stroke.points[0].width, 2.0f);
    EXPECT_EQ(stroke.points[0].height, 2.0f);
    expectNear(drawn(stroke), {10, 20, 0.5, 110, 20, 0.5});
    // The text carries neither times nor pressure, so the reader fills them in: an offset of 0.008
    // for the second point, and full force and opacity.
    EXPECT_FLOAT_EQ(stroke.points[1].timeOffset, 0.008f);
    EXPECT_EQ(stroke.points[1].force, 1);
    EXPECT_EQ(stroke.points[1].opacity, 1);
}

TEST(InkFormat, ReadsStrokesAtOrAboveTheirBaseWidthAsListed)
{
    // Widths of 3 for a pen (base 2) and 8 for a marker (base 7.5) need no shrinking. The scale
    // stops at 1 instead of growing to 3 ÷ 2 = 1.5, so the stored points equal the listed ones.
    const std::optional<InkDrawing> drawing = read(R"({"v":1,"strokes":[
        {"ink":"pen","color":"#111111FF","points":[20,20,3,200,60,3,380,30,3]},
        {"ink":"marker","color":"#0F8A5FFF","points":[30,1500,8,300,1520,8]}]})");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->strokes.size(), 2);
    EXPECT_EQ(drawing->strokes[0].transform, QTransform());
    expectNear(drawn(drawing->strokes[0]), {20, 20, 3, 200, 60, 3, 380, 30, 3});
    EXPECT_EQ(drawing->strokes[1].ink, InkType::marker);
    EXPECT_EQ(drawing->strokes[1].color, QColor(0x0F, 0x8A, 0x5F));
    EXPECT_EQ(drawing->strokes[1].transform, QTransform());
    expectNear(drawn(drawing->strokes[1]), {30, 1500, 8, 300, 1520, 8});
}

TEST(InkFormat, ReadsWidthsByTheirMedian)
{
    // The scale is the median width over the ink's base width, at most 1. Sorted, 1, 3, 5, 9 has 5
    // as its upper middle, above the pen's 2, so the scale is 1; a pencil's 1.2 over 2.4 gives
    // 0.5. In 0, 0.1, 2 the median counts as 0.2, and 0.2 ÷ 2 = 0.1. Ink names must match in case:
    // Pencil falls back to pen and gives 1 ÷ 2 = 0.5, where a pencil would give 1 ÷ 2.4.
    const struct
    {
        const char *name;
        const char *stroke;
        double scale;
        QList<double> points; // as drawn
    } cases[] = {
        {"median of 1, 9, 5, 3 is 5", R"("ink":"pen","points":[0,0,1,10,0,9,20,0,5,30,0,3])", 1,
            {0, 0, 1, 10, 0, 9, 20, 0, 5, 30, 0, 3}},
        {"the upper middle of two", R"("ink":"pencil","points":[0,0,1,10,0,3])", 1, {0, 0, 1, 10, 0, 3}},
        {"thin pencil", R"("ink":"pencil","points":[0,0,1.2,12,6,1.2])", 0.5, {0, 0, 1.2, 12, 6, 1.2}},
        {"0 and 0.1 read as 0.2", R"("ink":"pen","points":[0,0,0,10,0,0.1,20,0,2])", 0.1,
            {0, 0, 0.2, 10, 0, 0.2, 20, 0, 2}},
        {"a full-size width of 0.3 is drawn 0.5", R"("ink":"pen","points":[0,0,0.3,10,0,3,20,0,3])", 1,
            {0, 0, 0.5, 10, 0, 3, 20, 0, 3}},
        {"Pencil is a pen", R"("ink":"Pencil","points":[0,0,1,10,0,1])", 0.5, {0, 0, 1, 10, 0, 1}},
        {"brush is a pen", R"("ink":"brush","points":[0,0,1,10,0,1])", 0.5, {0, 0, 1, 10, 0, 1}},
        {"seven numbers make two points", R"("ink":"pen","points":[0,0,3,10,0,3,99])", 1,
            {0, 0, 3, 10, 0, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = R"({"v":1,"strokes":[{"color":"#000000FF",)" + QByteArray(c.stroke) + "}]}";
        const std::optional<InkDrawing> drawing = read(text.constData());
        ASSERT_TRUE(drawing);
        ASSERT_EQ(drawing->strokes.size(), 1);
        const InkStroke &stroke = drawing->strokes.first();
        EXPECT_NEAR(stroke.scale(), c.scale, 1e-9);
        // No width is drawn below the smaller of 0.5 and the base width times the scale. For a pen
        // at scale 0.1 that is 0.2, so 0 is drawn as 0.2; at scale 1 it is 0.5, so 0.3 is drawn as
        // 0.5.
        const double base = InkTypes::baseWidth(stroke.ink);
        for (const InkPoint &p : stroke.points)
            EXPECT_GE(p.width * stroke.scale(), std::min(base * c.scale, 0.5) - 1e-6);
        expectNear(drawn(stroke), c.points);
    }
}

TEST(InkFormat, ReadsAnyJsonOfTheRightShape)
{
    // Unknown keys are passed over with their nested values, escapes are resolved before keys and
    // values are compared, and a stroke with fewer than three numbers is dropped. When that leaves
    // no stroke, the answer is nothing and not an empty drawing.
    const struct
    {
        const char *name;
        // Bytes are checked even in keys and values the reader does not use. EA B8 is a three-byte
        // sequence cut short, C0 AF an overlong slash, ED A0 80 the surrogate U+D800, and F4 90 80
        // 80 would be U+110000. In the row with a lead byte before an escape, C3 must not join
        // with the escaped A9, although the bytes C3 A9 together would be é.
        const char *text;
        qsizetype strokes; // -1: nothing
    } cases[] = {
        {"keys in any order, blanks, unknown keys",
            " {\n \"strokes\" : [ {\"points\":[1,2,3], \"x\":{\"a\":[null,true,false,\"}\"]}, "
            "\"color\":\"#000\", "
            "\"ink\":\"pen\"} ], \"extra\": -1.5e3, \"v\" : 1 } ",
            1},
        {"escaped key and value",
            R"({"\u0076":1,"strokes":[{"ink":"p\u0065n","color":"\u0023FF0000","points":[1,2,3]}]})", 1},
        {"version 2 reads as 1", R"({"v":2,"strokes":[{"ink":"pen","color":"#000","points":[1,2,3]}]})", 1},
        {"version 1.0", R"({"v":1.0,"strokes":[{"ink":"pen","color":"#000","points":[1,2,3]}]})", 1},
        {"a short stroke is skipped",
            R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,2]},)"
            R"({"ink":"pen","color":"#000","points":[1,2,3]}]})",
            1},
        {"only short strokes", R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,2]}]})", -1},
        {"no strokes", R"({"v":1,"strokes":[]})", -1},
        {"no color", R"({"v":1,"strokes":[{"ink":"pen","points":[1,2,3]}]})", -1},
        {"no ink", R"({"v":1,"strokes":[{"color":"#000","points":[1,2,3]}]})", -1},
        {"no points", R"({"v":1,"strokes":[{"ink":"pen","color":"#000"}]})", -1},
        {"no version", R"({"strokes":[{"ink":"pen","color":"#000","points":[1,2,3]}]})", -1},
        {"version as text", R"({"v":"1","strokes":[{"ink":"pen","color":"#000","points":[1,2,3]}]})", -1},
        {"fractional version", R"({"v":1.5,"strokes":[{"ink":"pen","color":"#000","points":[1,2,3]}]})", -1},
        {"a point as text", R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,"2",3]}]})", -1},
        {"a null point", R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,null,3]}]})", -1},
        {"ink as a number", R"({"v":1,"strokes":[{"ink":1,"color":"#000","points":[1,2,3]}]})", -1},
        {"strokes as an object", R"({"v":1,"strokes":{}})", -1},
        {"a stroke as an array", R"({"v":1,"strokes":[[]]})", -1},
        {"an array", R"([{"v":1}])", -1},
        {"trailing text", R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,2,3]}]}x)", -1},
        {"trailing comma", R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,2,3,]}]})", -1},
        {"a number JSON does not allow",
            R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[01,2,3]}]})", -1},
        {"an unfinished text", R"({"v":1,"strokes":[{"ink":"pen","color":"#00)", -1},
        {"UTF-8 in a value",
            R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,2,3],"name":"필기 ✍️"}]})", 1},
        {"a stray byte in the colour",
            "{\"v\":1,\"strokes\":[{\"ink\":\"pen\",\"color\":\"#\xB0\",\"points\":[1,2,3]}]}", -1},
        {"a cut sequence in the ink",
            "{\"v\":1,\"strokes\":[{\"ink\":\"pen\xEA\xB8\",\"color\":\"#000\",\"points\":[1,2,3]}]}", -1},
        {"an overlong form in a key",
            "{\"v\":1,\"strokes\":[{\"ink\":\"pen\",\"color\":\"#000\",\"points\":[1,2,3],\"\xC0\xAF\":0}]}",
            -1},
        {"a surrogate in an unknown value",
            "{\"v\":1,\"strokes\":[{\"ink\":\"pen\",\"color\":\"#000\",\"points\":[1,2,3]}],\"x\":["
            "\"\xED\xA0\x80\"]}",
            -1},
        {"past U+10FFFF",
            "{\"v\":1,\"strokes\":[{\"ink\":\"pen\",\"color\":\"#000\",\"points\":[1,2,3]}],\"x\":"
            "\"\xF4\x90\x80\x80\"}",
            -1},
        {"a lead byte before an escape",
            "{\"v\":1,\"strokes\":[{\"ink\":\"pen\",\"color\":\"#000\xC3\\u00A9\",\"points\":[1,2,3]}]}", -1},
        {"empty", "", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<InkDrawing> drawing = read(c.text);
        if (c.strokes < 0) {
            EXPECT_FALSE(drawing);
        } else {
            ASSERT_TRUE(drawing);
            EXPECT_EQ(drawing->strokes.size(), c.strokes);
        }
    }
}

namespace {

// The strokes read from a text.
std::optional<QList<InkStroke>> strokesRead(QByteArrayView text)
{
    const std::optional<QByteArray> data = InkFormat::drawingData(text, drawnAt);
    std::optional<InkDrawing> drawing = data ? InkDrawing::decode(*data) : std::nullopt;
    if (!drawing)
        return std::nullopt;
    return drawing->strokes;
}

} // namespace

TEST(InkFormat, JudgesJsonAsQtsOwnParserDoes)
{
    // How the reader stands to QJsonDocument on a text: the same judgement (a text the parser
    // refuses is no ink text; one it reads gives what the parser's own compact rewrite of it
    // gives), or a deliberate difference.
    enum Judgement {
        same,
        stricter, // RFC 8259 refuses what the parser lets through
        boundsNesting, // nested past what an ink text ever needs, which the parser takes
        readsHugeNumbers, // a magnitude beyond a double's range reads as infinite (its triple skipped),
                          // one below it as 0
    };
    const QByteArray stroke = R"({"ink":"pen","color":"#000","points":[1,2,3]})";
    const QByteArray body = R"("v":1,"strokes":[)" + stroke + "]";
    const struct
    {
        const char *name;
        QByteArray text;
        // Rows leave this out when reader and parser agree, repeated keys included: the last one
        // counts, so version 1.5 followed by 1 reads as 1, and strokes given as an object are
        // forgiven when a good list follows. Refusing at the first wrong value would break these
        // rows.
        Judgement judgement = same;
    } cases[] = {
        {"plain", "{" + body + "}"},
        {"blanks everywhere", " {\t\"v\" :\n1 ,\r\"strokes\" : [ " + stroke + " ] } "},
        {"unknown keys of every kind",
            "{" + body + R"(,"a":null,"b":true,"c":false,"d":-0.5E+2,"e":{"f":["}",[],{}]},"g":"\"]"})"},
        {"escapes in keys and texts",
            R"({"\u0076":1,"strokes":[{"\u0069nk":"p\u0065n","color":"\u0023F00\/","points":[1,2,3]}],)"
            R"("x":"\b\f\n\r\t\\\"\ud83d\ude00"})"},
        {"a lone surrogate escaped", "{" + body + R"(,"x":"\ud800","y":"\udc00x"})"},
        {"the version given twice", R"({"v":1.5,"v":1,"strokes":[)" + stroke + "]}"},
        {"the strokes given twice", "{" + body + R"(,"strokes":[]})"},
        {"the strokes given twice, wrong the first time",
            R"({"v":1,"strokes":{},"strokes":[)" + stroke + "]}"},
        {"the points given twice",
            R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,"2",3],)"
            R"("points":[4,5,6]}]})"},
        {"a key given twice inside a stroke",
            R"({"v":1,"strokes":[{"ink":"pen","ink":"marker","color":"#000",)"
            R"("points":[1,2,3]}]})"},
        {"numbers of every form",
            R"({"v":1e0,"strokes":[{"ink":"pen","color":"#000","points":[)"
            R"(-0,0.5,1E1,2e-1,3e+1,-4.25,123456789012345678901234567890,0,0]}]})"},
        {"UTF-8 of every length", "{" + body + ",\"x\":\"é한😀\"}"},
        {"a comma before the end of a list", R"({"v":1,"strokes":[)" + stroke + ",]}"},
        {"a comma before the end of an object", "{" + body + ",}"},
        {"no comma between members", R"({"v":1 "strokes":[)" + stroke + "]}"},
        {"a key without its quotes", R"({v:1,"strokes":[)" + stroke + "]}"},
        {"a text in single quotes", "{" + body + ",\"x\":'a'}"},
        {"a word cut short", "{" + body + ",\"x\":tru}"},
        {"a number with a plus sign", "{" + body + ",\"x\":+1}"},
        {"a number with a leading zero", "{" + body + ",\"x\":01}"},
        {"hexadecimal", "{" + body + ",\"x\":0x10}"},
        {"a minus sign alone", "{" + body + ",\"x\":-}"},
        {"an exponent without digits", "{" + body + ",\"x\":1e}"},
        {"a short unicode escape", "{" + body + R"(,"x":"\u12"})"},
        {"an unfinished text", "{" + body + ",\"x\":\"abc}"},
        {"an unclosed object", "{" + body},
        {"text after the end", "{" + body + "} {}"},
        {"a list at the top", "[{" + body + "}]"},
        {"nothing", ""},
        {"a stray byte", "{" + body + ",\"x\":\"\xB0\"}"},
        {"an overlong form", "{" + body + ",\"x\":\"\xC0\xAF\"}"},
        {"a surrogate written out", "{" + body + ",\"x\":\"\xED\xA0\x80\"}"},
        {"past U+10FFFF", "{" + body + ",\"x\":\"\xF4\x90\x80\x80\"}"},
        {"a byte that is not UTF-8 in a key", "{" + body + ",\"\xFF\":0}"},
        {"a fraction without digits after its point", "{" + body + ",\"x\":1.}", stricter},
        {"a fraction without digits before its point", "{" + body + ",\"x\":.5}", stricter},
        {"a control character in a text", "{" + body + ",\"x\":\"a\x01\"}", stricter},
        {"a letter escaped that JSON does not escape", "{" + body + R"(,"x":"\a"})", stricter},
        {"a byte order mark", "\xEF\xBB\xBF{" + body + "}", stricter},
        {"nested a hundred deep", "{" + body + ",\"x\":" + QByteArray(100, '[') + QByteArray(100, ']') + "}",
            boundsNesting},
        {"numbers beyond a double",
            R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1e400,2,3,1e-400,5,6]}]})",
            readsHugeNumbers},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(c.text, &error);
        const bool parsed = error.error == QJsonParseError::NoError;
        const std::optional<QList<InkStroke>> read = strokesRead(c.text);
        switch (c.judgement) {
        case same:
            // The parser's verdict supplies the expectation, so these rows carry none of their
            // own. A text it accepts may still hold no ink, such as a list at the top; then both
            // readings are nullopt and equal. The compact rewrite has repeated keys settled and
            // escapes resolved, which the reader must do alike on the original.
            if (!parsed)
                EXPECT_FALSE(read);
            else
                EXPECT_EQ(read, strokesRead(document.toJson(QJsonDocument::Compact)));
            break;
        case stricter:
        case boundsNesting:
            EXPECT_TRUE(parsed);
            EXPECT_FALSE(read);
            break;
        case readsHugeNumbers:
            // 1e400 becomes infinite and takes its triple with it, while 1e-400 becomes 0, so the
            // point 0, 5, 6 is left to make the one stroke.
            EXPECT_FALSE(parsed);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->size(), 1);
            break;
        }
    }
}

TEST(InkFormat, SkipsNonsenseFromOutside)
{
    // Two of the six triples are kept. The first two are infinite in x or y, the third is off the
    // page at 2,000,000 and the fourth is 100,000 wide; 10, 20, 3 passes, and 1e-400 reads as 0,
    // giving 0, 5, 3.
    const std::optional<InkDrawing> drawing = read(R"({"v":1,"strokes":[{"ink":"pen","color":"#000",
        "points":[1e400,0,3, 0,-1e400,3, 2e6,0,3, 0,0,1e5, 10,20,3, 1e-400,5,3]}]})");
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->strokes.size(), 1);
    expectNear(drawn(drawing->strokes.first()), {10, 20, 3, 0, 5, 3});
    EXPECT_FALSE(read(R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1e999,0,3]}]})"));

    // Thinnest marker (k = 0.2 ÷ 7.5) at the largest coordinate still gives finite data.
    const std::optional<InkDrawing> far = read(R"({"v":1,"strokes":[{"ink":"marker","color":"#000",
        "points":[1000000,-1000000,0]}]})");
    ASSERT_TRUE(far);
    // Undoing k multiplies the coordinates by 37.5, so 1,000,000 is stored as 37,500,000 and has
    // to map back exactly enough for the tolerance.
    expectNear(drawn(far->strokes.first()), {1e6, -1e6, 0.2});
}

TEST(InkFormat, BoundsWhatItReads)
{
    QByteArray nested = R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,2,3]}],"deep":)";
    QByteArray shallow = nested;
    // Depth is bounded even under a key the reader does not use, because passing over a value
    // still means following its brackets.
    nested += QByteArray(200, '[') + QByteArray(200, ']') + '}';
    shallow += QByteArray(20, '[') + QByteArray(20, ']') + '}';
    EXPECT_FALSE(InkFormat::drawingData(QByteArrayView(nested), drawnAt));
    EXPECT_TRUE(InkFormat::drawingData(QByteArrayView(shallow), drawnAt));

    const QByteArray text = R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,2,3]}]})";
    QByteArray padded = text;
    // Blanks after the opening brace are valid JSON, so the length alone can cause the refusal.
    // The padded text is maxTextBytes plus its own length; taking text.size() blanks out again
    // leaves exactly maxTextBytes, which is still accepted.
    padded.insert(1, QByteArray(InkFormat::maxTextBytes, ' '));
    EXPECT_FALSE(InkFormat::drawingData(QByteArrayView(padded), drawnAt));
    padded.remove(1, text.size());
    EXPECT_TRUE(InkFormat::drawingData(QByteArrayView(padded), drawnAt));
}

TEST(InkFormat, WritesTwoPenStrokesAndReadsThemBack)
{
    const InkDrawing drawing{
        {mouseStroke(straight({10, 10}, {90, 10}, 8)), mouseStroke(straight({10, 40}, {90, 80}, 8))}};
    const std::optional<QString> text = InkFormat::json(drawing);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->contains(uR"("ink":"pen")"_s));
    const std::optional<QByteArray> data = InkFormat::drawingData(*text, drawnAt);
    ASSERT_TRUE(data);
    const std::optional<InkDrawing> back = InkDrawing::decode(*data);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->strokes.size(), 2);
    // These are stored coordinates, not drawn ones. They equal the written ends because the
    // strokes come back at scale 1; a thinner pen would be stored enlarged.
    EXPECT_EQ(back->strokes[0].points.first().x, 10);
    EXPECT_EQ(back->strokes[1].points.last().y, 80);
}

TEST(InkFormat, StampsEveryStrokeReadWithTheGivenMoment)
{
    const QByteArray text = R"({"v":1,"strokes":[{"ink":"pen","color":"#000","points":[1,2,3,4,5,6]},)"
                            R"({"ink":"marker","color":"#000","points":[7,8,9,10,11,12]}]})";
    // Two moments 400 days apart show that the stamp follows the argument and not the clock or a
    // constant. It is kept in milliseconds, so drawnAt becomes 1,700,000,000,000.
    for (const QDateTime &moment : {drawnAt, drawnAt.addDays(400)}) {
        const std::optional<QByteArray> data = InkFormat::drawingData(QByteArrayView(text), moment);
        const std::optional<InkDrawing> drawing = data ? InkDrawing::decode(*data) : std::nullopt;
        ASSERT_TRUE(drawing);
        ASSERT_EQ(drawing->strokes.size(), 2);
        for (const InkStroke &stroke : drawing->strokes)
            EXPECT_EQ(stroke.creationDate, moment.toMSecsSinceEpoch());
    }
}

TEST(InkFormat, ReadsColourTexts)
{
    // Blanks and hash signs around the digits are dropped and the rest is read as one hexadecimal
    // number. Eight digits mean RRGGBBAA; the other lengths here give RRGGBB from the value, so
    // F00 is 000F00, a dark green and not short for red, and a run of zeros ending in FF is blue.
    // A number too long for 64 bits gives black, as do empty text and text that is not
    // hexadecimal.
    const struct
    {
        const char *text;
        QColor color;
    } cases[] = {
        {"#FF000080", QColor(255, 0, 0, 128)},
        {"#00FF00", QColor(0, 255, 0)},
        {"  #0000FF  ", QColor(0, 0, 255)},
        {"##0f8a5fff#", QColor(0x0F, 0x8A, 0x5F)},
        {"F00", QColor(0x00, 0x0F, 0x00)},
        {"#00000000000000FF", QColor(0, 0, 255)},
        {"#1FFFFFFFFFFFFFFFF", Qt::black},
        {"#GG0000", Qt::black},
        {"#12 34", Qt::black},
        {"zz", Qt::black},
        {"#", Qt::black},
        {"", Qt::black},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InkFormat::color(QString::fromLatin1(c.text)), c.color.toRgb());
    }
}

TEST(InkFormat, WritesColourTextsClampedToTheirRange)
{
    EXPECT_EQ(InkFormat::hex(QColor(0x2F, 0x6F, 0xDE)), u"#2F6FDEFF"_s);
    EXPECT_EQ(InkFormat::hex(QColor(255, 0, 0, 128)), u"#FF000080"_s);
    // Channels outside 0 to 1 stop at the ends: 1.5 gives FF and -0.5 gives 00, while 0.5 × 255 =
    // 127.5 rounds up to 80.
    EXPECT_EQ(InkFormat::hex(QColor::fromRgbF(1.5f, -0.5f, 0.5f)), u"#FF0080FF"_s);
    EXPECT_EQ(InkFormat::hex(QColor::fromHsv(120, 255, 255)), u"#00FF00FF"_s);
}

TEST(InkTextCache, ConvertsEachDrawingOnce)
{
    InkTextCache cache;
    // A failed conversion is not remembered: bytes that are not ink and an empty drawing both
    // leave the cache at size 0.
    EXPECT_EQ(cache.json(QByteArray("not ink")), std::nullopt);
    EXPECT_EQ(cache.json(InkDrawing().encode()), std::nullopt);
    EXPECT_EQ(cache.size(), 0);

    const QByteArray data = thinLine().encode();
    const std::optional<QString> text = cache.json(data);
    EXPECT_EQ(text, InkFormat::json(thinLine()));
    EXPECT_TRUE(cache.contains(data));
    EXPECT_EQ(cache.json(data), text);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(InkFormat::jsonFromDrawingData(data), text);

    // A drawing with points but no usable number leaves its key out.
    InkStroke broken = mouseStroke({{1, 1}});
    broken.transform = QTransform(std::nan(""), 0, 0, 1, 0, 0);
    EXPECT_EQ(cache.json(InkDrawing{{broken}}.encode()), std::nullopt);
    EXPECT_EQ(cache.size(), 1);
}

TEST(InkTextCache, EmptiesItselfPastTwoHundredEntries)
{
    InkTextCache cache;
    // The x position makes each drawing's bytes differ, so each index is an entry of its own.
    // Encoding an index again must give the same bytes, or contains could not find it.
    const auto distinct = [](int i) { return InkDrawing{{mouseStroke({{double(i), 0}})}}.encode(); };
    for (int i = 0; i < 201; ++i)
        ASSERT_TRUE(cache.json(distinct(i)));
    EXPECT_EQ(cache.size(), 201);
    EXPECT_TRUE(cache.contains(distinct(0)));
    // The limit is looked at before the new entry goes in. With 200 entries the 201st still joins;
    // with 201 the cache is emptied as a whole and the new text becomes its one entry. Age plays
    // no part, so entry 0 is gone with the rest, and converting it again brings the size to 2.
    ASSERT_TRUE(cache.json(distinct(201)));
    EXPECT_EQ(cache.size(), 1);
    EXPECT_FALSE(cache.contains(distinct(0)));
    ASSERT_TRUE(cache.json(distinct(0)));
    EXPECT_EQ(cache.size(), 2);
}
