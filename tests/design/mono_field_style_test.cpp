/*
 * Checks the outline that MonoFieldStyle puts on a line edit and the MonoBorder behind it. A
 * border takes the theme's line colour unless it was given one of its own, and the pixels are read
 * from a grab of the themed window.
 */
#include "ui/design/mono_border.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/theme_scope.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MonoFieldStyle, FieldsAreOutlinedInLineWithTheirOwnInset)
{
    const Theme theme = Theme::make(true, AccentChoice::green, SurfaceTheme::nord);
    QWidget window;
    window.setAutoFillBackground(true);
    auto *field = new QLineEdit(u"검색"_s, &window);
    MonoBorder *border = MonoFieldStyle::apply(field);
    // The theme is set after the border was made, so the border has to pick it up from the window
    // later on.
    ThemeScope::set(&window, theme);
    field->setGeometry(10, 10, 200, field->sizeHint().height());
    window.resize(220, 60);
    window.show();

    EXPECT_EQ(border->radius(), 6);
    EXPECT_EQ(field->font().pixelSize(), 17);
    // The border covers the field exactly, so its line is drawn along the field's own edge.
    EXPECT_EQ(border->geometry(), field->rect());
    const QImage image = window.grab().toImage();
    // The field starts at 10 and is 200 wide, so x = 110 is the middle of its top edge, away from
    // the rounded corners.
    EXPECT_EQ(image.pixel(110, 10), theme.line.rgb());
    EXPECT_EQ(image.pixel(110, 10 + field->height() - 1), theme.line.rgb());
    // No background of its own: the window shows through.
    EXPECT_EQ(image.pixel(205, 10 + field->height() / 2), theme.bg.rgb());

    QLineEdit mono;
    MonoFieldStyle::apply(&mono, true);
    EXPECT_EQ(mono.font().pixelSize(), 15);
}

TEST(MonoBorder, AGivenColourHoldsWhateverTheTheme)
{
    QWidget box;
    box.setAutoFillBackground(true);
    box.resize(80, 40);
    MonoBorder *own = MonoBorder::apply(&box, 8, QColor(0x2F6FDE));
    for (const bool dark : {false, true}) {
        ThemeScope::set(&box, Theme::make(dark, AccentChoice::red, SurfaceTheme::rose));
        EXPECT_EQ(box.grab().toImage().pixel(40, 0), QColor(0x2F6FDE).rgb());
    }
    // Clearing the colour hands the border back to the theme, here the dark one left by the loop.
    own->setColor(std::nullopt);
    EXPECT_EQ(box.grab().toImage().pixel(40, 0), ThemeScope::of(&box).line.rgb());
}
