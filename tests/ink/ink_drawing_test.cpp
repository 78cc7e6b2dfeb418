#include "core/ink/ink_drawing.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

InkDrawing sampleDrawing()
{
    InkDrawing drawing;
    drawing.strokes.append({InkTool::pen, Qt::black, 3, {{0, 0, 1}, {10.5, -2.25, 0.5}}});
    drawing.strokes.append({InkTool::marker, QColor(255, 220, 0, 128), 12, {{1, 2, 0.75}}});
    drawing.strokes.append({InkTool::eraser, Qt::white, 8, {}});
    return drawing;
}

} // namespace

TEST(InkDrawing, EncodedDataReadsBackAsTheSameDrawing)
{
    const InkDrawing drawing = sampleDrawing();
    EXPECT_EQ(InkDrawing::decode(drawing.encode()), drawing);
    EXPECT_EQ(InkDrawing::decode(InkDrawing().encode()), InkDrawing());
}

TEST(InkDrawing, WritesCompactJsonWithSortedKeys)
{
    InkDrawing drawing;
    drawing.strokes.append({InkTool::pencil, QColor(0x11, 0x22, 0x33), 2, {{1, 2, 1}}});
    EXPECT_EQ(drawing.encode(),
        R"({"strokes":[{"color":"#112233","points":[[1,2,1]],"tool":"pencil","width":2}],"v":1})");
}

TEST(InkDrawing, RefusesDataThatIsNotADrawing)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"empty", ""},
        {"not json", "ink"},
        {"array", "[]"},
        {"other version", R"({"strokes":[],"v":2})"},
        {"no strokes", R"({"v":1})"},
        {"unknown tool", R"({"strokes":[{"color":"#000000","points":[],"tool":"brush","width":1}],"v":1})"},
        {"bad colour", R"({"strokes":[{"color":"black!","points":[],"tool":"pen","width":1}],"v":1})"},
        {"zero width", R"({"strokes":[{"color":"#000000","points":[],"tool":"pen","width":0}],"v":1})"},
        {"short point", R"({"strokes":[{"color":"#000000","points":[[1,2]],"tool":"pen","width":1}],"v":1})"},
        {"text point",
            R"({"strokes":[{"color":"#000000","points":[[1,"2",1]],"tool":"pen","width":1}],"v":1})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(InkDrawing::decode(c.data));
    }
}
