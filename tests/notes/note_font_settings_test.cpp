/*
 * Checks how stored font settings become a face, a size and a line spacing, and which fonts are
 * then really drawn. The settings tests go through a throwaway settings file, while the face tests
 * build the settings directly and ask Qt what it resolved them to. The latter therefore need the
 * Nanum fonts to be available to the test program.
 */
#include "core/notes/note_font_settings.h"
#include "core/notes/note_fonts.h"
#include "core/store/defaults.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An empty member means that the key is absent, which differs from a stored 0: no size gives 15,
// while 0 gives 13.
struct Stored
{
    std::optional<int> font;
    std::optional<int> size;
    std::optional<int> spacing;
};

// Each call starts from a new temporary folder, so no value carries over from one case to the
// next.
NoteFontSettings read(const Stored &stored)
{
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(u"settings.json"_s));
    if (stored.font)
        defaults.setValue(Settings::noteFont.key, *stored.font);
    if (stored.size)
        defaults.setValue(Settings::noteFontSize.key, *stored.size);
    if (stored.spacing)
        defaults.setValue(Settings::noteLineSpacing.key, *stored.spacing);
    return NoteFontSettings::current(defaults);
}

} // namespace

// An unknown font number falls back to the system face, while sizes and spacings outside their
// range go to the nearest end: size 9 reads as 21, like index 4. The pen is drawn a quarter
// larger, so 15 becomes 18.75 and 21 becomes 26.25.
TEST(NoteFontSettings, ReadsAndClampsTheStoredValues)
{
    const struct
    {
        const char *name;
        Stored stored;
        NoteFontChoice choice;
        double size;
        double spacing;
    } cases[] = {
        {"nothing stored", {}, NoteFontChoice::system, 15, 1.8},
        {"font 7 reads system", {7, {}, {}}, NoteFontChoice::system, 15, 1.8},
        {"font -1 reads system", {-1, {}, {}}, NoteFontChoice::system, 15, 1.8},
        {"font 2 is the pen", {2, {}, {}}, NoteFontChoice::pen, 18.75, 1.8},
        {"size 9 is the largest", {{}, 9, {}}, NoteFontChoice::system, 21, 1.8},
        {"size -3 is the smallest", {{}, -3, {}}, NoteFontChoice::system, 13, 1.8},
        {"a stored 0 is kept", {{}, 0, {}}, NoteFontChoice::system, 13, 1.8},
        {"pen at the largest size", {2, 4, {}}, NoteFontChoice::pen, 26.25, 1.8},
        {"spacing 5", {{}, {}, 5}, NoteFontChoice::system, 15, 2.1},
        {"spacing -1", {{}, {}, -1}, NoteFontChoice::system, 15, 1.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const NoteFontSettings settings = read(c.stored);
        EXPECT_EQ(settings.choice, c.choice);
        EXPECT_DOUBLE_EQ(settings.size(), c.size);
        EXPECT_DOUBLE_EQ(settings.spacing(), c.spacing);
    }
}

// Clamping happens when the size is asked for, not in the stored index. So 5 and 4 give one size
// and still compare as different settings.
TEST(NoteFontSettings, ComparesIndexesAsStored)
{
    const NoteFontSettings five{NoteFontChoice::system, 5, 1};
    const NoteFontSettings four{NoteFontChoice::system, 4, 1};
    EXPECT_DOUBLE_EQ(five.size(), four.size());
    EXPECT_FALSE(five == four);
}

TEST(NoteFontSettings, PicksTheNanumFaces)
{
    const struct
    {
        const char *name;
        NoteFontChoice choice;
        bool bold;
        QString family;
        QString style;
    } cases[] = {
        {"myeongjo", NoteFontChoice::myeongjo, false, u"NanumMyeongjo"_s, u"Regular"_s},
        {"bold myeongjo uses its bold face", NoteFontChoice::myeongjo, true, u"NanumMyeongjo"_s, u"Bold"_s},
        {"bold pen uses the regular face", NoteFontChoice::pen, true, u"Nanum Pen Script"_s, u"Regular"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(NoteFonts::face(c.choice, c.bold), (NoteFonts::Face{c.family, c.style}));
        // QFontInfo tells which font was matched and not which was asked for, so a missing face
        // that Qt replaced with another fails here.
        const QFontInfo drawn(NoteFontSettings{c.choice, 1, 1}.platformFont(15, c.bold));
        EXPECT_EQ(drawn.family(), c.family);
        EXPECT_EQ(drawn.styleName(), c.style);
        EXPECT_EQ(drawn.pixelSize(), 15);
    }
    // These two choices have no named face, for either weight asked here; the result is empty.
    EXPECT_FALSE(NoteFonts::face(NoteFontChoice::system, false));
    EXPECT_FALSE(NoteFonts::face(NoteFontChoice::mono, true));
}

TEST(NoteFontSettings, BoldMonoIsTheSemiboldCodingFace)
{
    const QFont font = NoteFontSettings{NoteFontChoice::mono, 1, 1}.platformFont(18.75, true);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    // Pixel sizes are whole numbers, so 18.75 is rounded up to 19 and not cut to 18.
    EXPECT_EQ(font.pixelSize(), 19);
    EXPECT_EQ(QFontInfo(font).family(), u"NanumGothicCoding"_s);
}

TEST(NoteFontSettings, TheSystemFaceDrawsBulletsAndArrows)
{
    // Every glyph Qt picks for these, fallback included, has ink.
    for (const bool bold : {false, true}) {
        const QFont font = NoteFontSettings{NoteFontChoice::system, 1, 1}.platformFont(15, bold);
        for (const QChar c : u"•·⇧→…"_s) {
            QTextLayout layout(QString(c), font);
            // The layout has to hold a finished line before glyphRuns() gives any glyphs.
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            bool ink = false;
            for (const QGlyphRun &run : layout.glyphRuns()) {
                // Glyph 0 is a font's sign for a missing character and may have an outline of its
                // own, so it does not count as ink.
                for (const quint32 glyph : run.glyphIndexes())
                    ink = ink || (glyph != 0 && !run.rawFont().pathForGlyph(glyph).isEmpty());
            }
            EXPECT_TRUE(ink) << QString(c).toStdString() << (bold ? " bold" : "");
        }
    }
}
