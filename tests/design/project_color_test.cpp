/*
 * Covers two ways of reading a project's stored colour text. Matching it to a menu choice is
 * strict, while turning it into a colour to draw is lenient and falls back to the theme's accent.
 * The first test walks the choices in order, and the second draws the same texts in a light and a
 * dark theme.
 */
#include "ui/design/project_color.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ProjectColor, ChoicesInMenuOrderWithTheirStoredTexts)
{
    QStringList labels, raws;
    for (const ProjectColor color : ProjectColors::all) {
        labels.append(ProjectColors::label(color));
        raws.append(ProjectColors::rawValue(color));
        // Each choice must survive being stored and read back.
        EXPECT_EQ(ProjectColors::fromRawValue(ProjectColors::rawValue(color)), color);
    }
    EXPECT_EQ(labels, (QStringList{u"포인트 색"_s, u"검정"_s, u"파랑"_s, u"빨강"_s, u"주황"_s}));
    EXPECT_EQ(raws, (QStringList{QString(), u"#111111"_s, u"#2F6FDE"_s, u"#C8403A"_s, u"#B9742A"_s}));
    // Matching is exact, letter case included: this text is no menu choice, yet display() still
    // draws it blue.
    EXPECT_EQ(ProjectColors::fromRawValue(u"#2f6fde"_s), std::nullopt);
    EXPECT_EQ(ProjectColors::fromRawValue(u"red"_s), std::nullopt);
}

TEST(ProjectColor, StoredTextsDrawInTheirColourOrTheAccent)
{
    const Theme light = Theme::make(false, AccentChoice::green, SurfaceTheme::mono);
    const Theme dark = Theme::make(true, AccentChoice::green, SurfaceTheme::mono);
    // Six hex digits are drawn as they stand, with or without the hash and in either case. The
    // exact text "#111111" is the exception and takes the theme's text colour. Three digits, a
    // wrong digit or a word give the accent.
    const struct
    {
        const char *name;
        QString stored;
        QColor inLight;
        QColor inDark;
    } cases[] = {
        {"accent", QString(), light.accent, dark.accent},
        {"ink follows the text colour", u"#111111"_s, light.text, dark.text},
        {"ink digits without the hash are a fixed grey", u"111111"_s, QColor(0x11, 0x11, 0x11),
            QColor(0x11, 0x11, 0x11)},
        {"blue", u"#2F6FDE"_s, QColor(0x2F, 0x6F, 0xDE), QColor(0x2F, 0x6F, 0xDE)},
        {"blue in lower case", u"#2f6fde"_s, QColor(0x2F, 0x6F, 0xDE), QColor(0x2F, 0x6F, 0xDE)},
        {"three digits", u"#F00"_s, light.accent, dark.accent},
        {"not a digit", u"#2F6FDG"_s, light.accent, dark.accent},
        {"a colour word", u"red"_s, light.accent, dark.accent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProjectColors::display(c.stored, light), c.inLight);
        EXPECT_EQ(ProjectColors::display(c.stored, dark), c.inDark);
    }
    // If both themes had the same text colour, the ink case above could not tell following the
    // theme from a fixed colour.
    EXPECT_NE(light.text, dark.text);
    const Theme blueAccent = Theme::make(false, AccentChoice::blue, SurfaceTheme::mono);
    EXPECT_EQ(ProjectColors::display(QString(), blueAccent), blueAccent.accent);
}
