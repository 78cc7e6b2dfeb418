/*
 * Checks a row's background, first as a plain choice from the selected and hovering flags, then on
 * a live widget. The second test sends enter and leave events, switches the selection and reads
 * one pixel of the parent list after each change.
 */
#include "ui/design/row_background.h"
#include "ui/design/theme_scope.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(RowBackground, SelectionWinsOverHover)
{
    const Theme theme = Theme::make(false, AccentChoice::green, SurfaceTheme::lavender);
    EXPECT_EQ(RowBackground::color(theme, true, true), theme.sel);
    EXPECT_EQ(RowBackground::color(theme, true, false), theme.sel);
    EXPECT_EQ(RowBackground::color(theme, false, true), theme.hover);
    EXPECT_EQ(RowBackground::color(theme, false, false), std::nullopt);
}

TEST(RowBackground, FollowsThePointer)
{
    const Theme theme = Theme::make(true, AccentChoice::green, SurfaceTheme::mocha);
    QWidget list;
    list.setAutoFillBackground(true);
    auto *row = new RowBackground(&list);
    row->setGeometry(0, 0, 200, 30);
    list.resize(200, 30);
    ThemeScope::set(&list, theme);
    list.show();
    // A row at rest paints nothing, so the list's own filled background shows through.
    EXPECT_EQ(list.grab().toImage().pixel(100, 15), theme.bg.rgb());

    // Sending the event by hand makes the hover independent of where the real pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QGuiApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->isHovering());
    EXPECT_EQ(list.grab().toImage().pixel(100, 15), theme.hover.rgb());

    row->setSelected(true);
    // The row is still hovered here, so the painting must also put selection first.
    EXPECT_EQ(list.grab().toImage().pixel(100, 15), theme.sel.rgb());

    QEvent leave(QEvent::Leave);
    QGuiApplication::sendEvent(row, &leave);
    row->setSelected(false);
    EXPECT_FALSE(row->isHovering());
    EXPECT_EQ(list.grab().toImage().pixel(100, 15), theme.bg.rgb());
}
