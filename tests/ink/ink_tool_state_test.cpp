/*
 * Checks the ink tools' fixed values, the reading and writing of pen colours, and InkToolState,
 * which keeps the current tool, colour and widths and saves them through Defaults. A state starts
 * from built-in values, and restore() lays the stored settings over them. Setters write changes to
 * the store, so the tests look at both the state and the stored keys. Stored widths come back
 * unclamped, while widths passed to setWidth are held to the tool's range.
 */
#include "core/ink/ink_prefs.h"
#include "core/ink/ink_tool_state.h"
#include "core/store/defaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

// Gives each test its own settings file in a temporary directory. The member order matters: path
// is built from dir and defaults from path, and dir is destroyed last, so the directory outlives
// the store that uses it.
class InkToolStateTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(u"settings.json"_s);
    Defaults defaults{path};
};

TEST(InkTools, DescribeEachTool)
{
    // Each range is written as lowest and highest width, and the starting width need not be one of
    // the presets: the pen starts at 2.8 with presets 0.5, 1.5 and 3.
    const struct
    {
        InkTool tool;
        const char *raw;
        QString label;
        const char *symbol;
        std::array<double, 3> presets;
        WidthRange range;
        double start;
    } cases[] = {
        {InkTool::pen, "pen", u"펜"_s, "pencil.tip", {0.5, 1.5, 3.0}, {0.3, 12}, 2.8},
        {InkTool::pencil, "pencil", u"연필"_s, "pencil", {0.8, 2.0, 4.0}, {0.5, 8}, 2.4},
        {InkTool::marker, "marker", u"형광펜"_s, "highlighter", {10, 16, 24}, {6, 40}, 16},
        {InkTool::eraser, "eraser", u"지우개"_s, "eraser", {10, 20, 40}, {6, 60}, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(InkTools::rawValue(c.tool), QString::fromLatin1(c.raw));
        EXPECT_EQ(InkTools::fromRawValue(QString::fromLatin1(c.raw)), c.tool);
        EXPECT_EQ(InkTools::label(c.tool), c.label);
        EXPECT_EQ(InkTools::symbol(c.tool), QString::fromLatin1(c.symbol));
        EXPECT_EQ(InkTools::presets(c.tool), c.presets);
        EXPECT_EQ(InkTools::range(c.tool), c.range);
        EXPECT_EQ(InkTools::startingWidth(c.tool), c.start);
    }
    // Raw names are matched with their case, and an unknown or null name gives no tool instead of
    // a default one.
    EXPECT_EQ(InkTools::fromRawValue(u"Pen"_s), std::nullopt);
    EXPECT_EQ(InkTools::fromRawValue(QString()), std::nullopt);
}

TEST(InkPrefs, WritesAndReadsPenColourTexts)
{
    const std::array<QColor, 4> palette = InkPrefs::basePalette();
    EXPECT_EQ(InkPrefs::hex(palette[0]), u"#111111"_s);
    EXPECT_EQ(InkPrefs::hex(palette[1]), u"#2F6FDE"_s);
    EXPECT_EQ(InkPrefs::hex(palette[2]), u"#C8403A"_s);
    EXPECT_EQ(InkPrefs::hex(palette[3]), u"#0F8A5F"_s);
    // Channels outside 0 to 1 are clamped, and 0.5 * 255 = 127.5 rounds up to 128, which is 80 in
    // hex.
    EXPECT_EQ(InkPrefs::hex(QColor::fromRgbF(1.5f, -0.5f, 0.5f)), u"#FF0080"_s);
    // Alpha is dropped from the text, so a nearly transparent red reads back as opaque.
    EXPECT_EQ(InkPrefs::hex(QColor(255, 0, 0, 10)), u"#FF0000"_s);
    EXPECT_EQ(InkPrefs::hex(QColor()), u"#000000"_s);

    // The text after the first character is read as one hex number, not as a fixed count of
    // digits. "#F" is therefore 15, a dark blue, and the ten digits of "#00000000FF" pass because
    // their value still fits in 32 bits.
    const struct
    {
        const char *text;
        std::optional<QColor> color;
    } cases[] = {
        {"#2F6FDE", QColor(0x2F, 0x6F, 0xDE)},
        {"#2f6fde", QColor(0x2F, 0x6F, 0xDE)},
        {"x2F6FDE", QColor(0x2F, 0x6F, 0xDE)}, // the first character is dropped, whatever it is
        {"#FF2F6FDE", QColor(0x2F, 0x6F, 0xDE)}, // bits above 23 are ignored
        {"#00000000FF", QColor(0, 0, 0xFF)},
        {"#F", QColor(0, 0, 0x0F)},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#1FFFFFFFF", std::nullopt}, // beyond 32 bits
        {"# 2F6FDE", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InkPrefs::color(QString::fromLatin1(c.text)), c.color);
    }
}

TEST_F(InkToolStateTest, StartsWithThePenInBlack)
{
    InkToolState state(defaults);
    state.restore();
    EXPECT_EQ(state.tool(), InkTool::pen);
    EXPECT_EQ(state.color(), QColor(Qt::black));
    EXPECT_EQ(state.widths(),
        (QMap<InkTool, double>{
            {InkTool::pen, 2.8}, {InkTool::pencil, 2.4}, {InkTool::marker, 16}, {InkTool::eraser, 20}}));
    EXPECT_TRUE(state.toolbarOpen());
    EXPECT_TRUE(state.customHex().isEmpty());
    // Nothing changed, so nothing was written.
    EXPECT_FALSE(defaults.contains(Settings::inkLastTool.key));
    EXPECT_FALSE(defaults.contains(Settings::inkLastWidths.key));
}

TEST_F(InkToolStateTest, SavesEveryChangeAndBringsItBack)
{
    {
        // setWidth acts on the selected tool, so the marker must be chosen before 24 is set.
        InkToolState state(defaults);
        state.setTool(InkTool::marker);
        state.setWidth(24);
        state.setColor(QColor(0x2F, 0x6F, 0xDE));
        state.setTool(InkTool::eraser); // the eraser is never remembered as the tool
    }
    EXPECT_EQ(defaults.stringValue(Settings::inkLastTool.key), u"marker"_s);
    EXPECT_EQ(defaults.stringValue(Settings::inkLastColor.key), u"#2F6FDE"_s);
    // The whole map is written, including the tools whose widths were not changed.
    EXPECT_EQ(defaults.mapValue(Settings::inkLastWidths.key),
        (QVariantMap{{u"pen"_s, 2.8}, {u"pencil"_s, 2.4}, {u"marker"_s, 24.0}, {u"eraser"_s, 20.0}}));

    // The new store reads the same file, so the values have to be on disk before it is opened.
    defaults.sync();
    Defaults reopened(path);
    InkToolState state(reopened);
    state.restore();
    EXPECT_EQ(state.tool(), InkTool::marker);
    EXPECT_EQ(state.color(), QColor(0x2F, 0x6F, 0xDE));
    EXPECT_EQ(state.width(), 24);
}

TEST_F(InkToolStateTest, RestoresEachSettingThatReads)
{
    // Settings are read independently: a bad tool or colour falls back to its default without
    // harming the widths. Within the widths map an unknown tool name or a value that is not
    // positive and finite is skipped, but the text "9" discards the whole map, so the pen's 5 is
    // lost too.
    const struct
    {
        const char *name;
        QVariant tool, color, widths;
        InkTool expectTool;
        QColor expectColor;
        QMap<InkTool, double> expectWidths; // changes from the starting widths
    } cases[] = {
        {"unclamped width", u"pencil"_s, u"#0F8A5F"_s, QVariantMap{{u"pen"_s, 50}, {u"brush"_s, 3}},
            InkTool::pencil, QColor(0x0F, 0x8A, 0x5F), {{InkTool::pen, 50}}},
        {"unknown tool and colour", u"brush"_s, u"#GG0000"_s, QVariantMap{{u"marker"_s, 30.5}}, InkTool::pen,
            Qt::black, {{InkTool::marker, 30.5}}},
        {"a width that is no number spoils them all", u"Pen"_s, 7,
            QVariantMap{{u"pen"_s, 5}, {u"marker"_s, u"9"_s}}, InkTool::pen, Qt::black, {}},
        {"widths that are not positive are ignored", QVariant(), QVariant(),
            QVariantMap{{u"pen"_s, 0}, {u"pencil"_s, -2},
                {u"marker"_s, std::numeric_limits<double>::infinity()}, {u"eraser"_s, 40}},
            InkTool::pen, Qt::black, {{InkTool::eraser, 40}}},
        {"widths as a list", QVariant(), QVariant(), QVariantList{1, 2}, InkTool::pen, Qt::black, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store, so a key left from the case before would be read as this
        // one's.
        for (const QLatin1StringView key :
            {Settings::inkLastTool.key, Settings::inkLastColor.key, Settings::inkLastWidths.key})
            defaults.remove(key);
        if (c.tool.isValid())
            defaults.setValue(Settings::inkLastTool.key, c.tool);
        if (c.color.isValid())
            defaults.setValue(Settings::inkLastColor.key, c.color);
        defaults.setValue(Settings::inkLastWidths.key, c.widths);
        InkToolState state(defaults);
        state.restore();
        EXPECT_EQ(state.tool(), c.expectTool);
        EXPECT_EQ(state.color(), c.expectColor.toRgb());
        // A state that was not restored holds the starting widths. The expected changes are
        // inserted over them, replacing the entries with the same tool.
        QMap<InkTool, double> widths = InkToolState(defaults).widths();
        widths.insert(c.expectWidths);
        EXPECT_EQ(state.widths(), widths);
    }
}

TEST_F(InkToolStateTest, ClampsWidthsSetThroughTheControl)
{
    // 50 lies above the pen's upper limit of 12 and still comes back as stored.
    defaults.setValue(Settings::inkLastWidths.key, QVariantMap{{u"pen"_s, 50}});
    InkToolState state(defaults);
    state.restore();
    EXPECT_EQ(state.width(), 50);
    EXPECT_EQ(state.sizeText(), u"50.0pt"_s);
    // The pen's range is 0.3 to 12, so 20 becomes 12 and 0.1 becomes 0.3.
    state.setWidth(20);
    EXPECT_EQ(state.width(), 12);
    state.setWidth(0.1);
    EXPECT_EQ(state.width(), 0.3);
    // A value that is not a number has no place in the range, so the width set before stays.
    state.setWidth(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(state.width(), 0.3);
    state.setTool(InkTool::marker);
    state.setWidth(2);
    EXPECT_EQ(state.width(), 6);
    // The store receives the clamped 6, not the 2 that was asked for.
    EXPECT_EQ(defaults.mapValue(Settings::inkLastWidths.key)->value(u"marker"_s), 6.0);
}

TEST_F(InkToolStateTest, TellsTheCanvasItsWidths)
{
    InkToolState state(defaults);
    const struct
    {
        InkTool tool;
        const char *size;
        double canvas;
    } cases[] = {
        {InkTool::pen, "2.8pt", 2.8}, {InkTool::pencil, "2.4pt", 2.4}, {InkTool::marker, "16.0pt", 16},
        {InkTool::eraser, "20pt", 2.8}, // erasing keeps the pen's width for the canvas
    };
    // eraserSize() gives the eraser's width whichever tool is selected, here the starting 20.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        state.setTool(c.tool);
        EXPECT_EQ(state.sizeText(), QString::fromLatin1(c.size));
        EXPECT_EQ(state.canvasWidth(), c.canvas);
        EXPECT_EQ(state.eraserSize(), 20);
    }
    // The state keeps its own copy of the widths, so a value put straight into the store shows
    // only after restore().
    defaults.setValue(Settings::inkLastWidths.key, QVariantMap{{u"eraser"_s, 12.7}});
    state.restore();
    state.setTool(InkTool::eraser);
    // The eraser's text drops the fraction, so 12.7 shows as 12, while eraserSize() keeps the full
    // value.
    EXPECT_EQ(state.sizeText(), u"12pt"_s);
    EXPECT_EQ(state.eraserSize(), 12.7);
}

TEST_F(InkToolStateTest, KeepsTheAddedColours)
{
    InkToolState state(defaults);
    // The list is stored after the state was built and is still seen by customHex(). Entries of
    // seven characters are kept and the others dropped; the digits are not checked, so "#GGGGGG"
    // stays.
    defaults.setValue(Settings::customInkColors.key, u"#ABC,#123456,,#GGGGGG,#ABCDEF0"_s);
    EXPECT_EQ(state.customHex(), (QStringList{u"#123456"_s, u"#GGGGGG"_s}));

    state.addCustomColor(QColor(0x12, 0x34, 0x56)); // already listed
    // Adding a listed colour neither repeats nor moves it, but the list is written back without
    // the dropped entries.
    EXPECT_EQ(defaults.stringValue(Settings::customInkColors.key), u"#123456,#GGGGGG"_s);
    // Two entries and eleven new ones make 13, one above the limit of 12, so "#123456" is dropped
    // from the front.
    for (int i = 1; i <= 11; ++i)
        state.addCustomColor(QColor(i, 0, 0));
    QStringList colors = state.customHex();
    ASSERT_EQ(colors.size(), 12);
    EXPECT_EQ(colors.first(), u"#GGGGGG"_s); // the oldest went first
    EXPECT_EQ(colors.last(), u"#0B0000"_s);

    state.removeCustomColor(u"#GGGGGG"_s);
    // Removing a colour that is not listed changes nothing, so 12 entries become 11.
    state.removeCustomColor(u"#FFFFFF"_s);
    colors = state.customHex();
    EXPECT_EQ(colors.size(), 11);
    EXPECT_FALSE(colors.contains(u"#GGGGGG"_s));
    EXPECT_EQ(state.color(), QColor(Qt::black)); // removing never changes the pen

    state.setToolbarOpen(false);
    EXPECT_FALSE(state.toolbarOpen());
    EXPECT_EQ(defaults.boolValue(Settings::inkToolbarOpen.key), false);
}

TEST_F(InkToolStateTest, OnlyABooleanFalseTurnsSnappingOff)
{
    EXPECT_TRUE(InkPrefs::shapeSnap(defaults));
    // The number 0 and the text "false" would both convert to false, but neither is stored as a
    // boolean, so snapping stays on.
    const struct
    {
        QVariant stored;
        bool snaps;
    } cases[] = {{false, false}, {true, true}, {u"false"_s, true}, {0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        defaults.setValue(Settings::inkShapeSnap.key, c.stored);
        EXPECT_EQ(InkPrefs::shapeSnap(defaults), c.snaps);
    }
    // A launch argument reads as the boolean it says.
    EXPECT_FALSE(InkPrefs::shapeSnap(Defaults(path, {u"-ink.shapeSnap"_s, u"NO"_s})));
}
