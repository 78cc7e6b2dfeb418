/*
 * Checks how a widget finds its theme: the lookup climbs the parents to the nearest widget that
 * had one set, and falls back to the standard theme when there is none or the widget is null.
 */
#include "ui/design/theme_scope.h"

#include <QDialog>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ThemeScope, WidgetsOutsideAnyThemedWindowSeeTheStandardTheme)
{
    QWidget alone;
    EXPECT_EQ(ThemeScope::of(&alone), Theme::standard());
    EXPECT_EQ(ThemeScope::of(nullptr), Theme::standard());
}

TEST(ThemeScope, ChildrenAndOwnedDialogsSeeTheNearestTheme)
{
    const Theme dark = Theme::make(true, AccentChoice::teal, SurfaceTheme::ocean);
    const Theme paper = Theme::make(false, AccentChoice::amber, SurfaceTheme::paper);
    QWidget window;
    // The widget in between has no theme, so the lookup has to pass over it.
    auto *inner = new QWidget(new QWidget(&window));
    // A dialog is a window of its own, but its parent still leads to the themed window.
    auto *dialog = new QDialog(&window);
    auto *popover = new QWidget(&window);
    auto *popoverChild = new QWidget(popover);
    // Set after the children exist, so the palette checks below also show that it spreads to
    // widgets already there.
    ThemeScope::set(&window, dark);
    ThemeScope::set(popover, paper);

    EXPECT_EQ(ThemeScope::of(inner), dark);
    EXPECT_EQ(ThemeScope::of(dialog), dark);
    EXPECT_EQ(ThemeScope::of(popoverChild), paper);
    EXPECT_EQ(inner->palette().color(QPalette::Window), dark.bg);
    EXPECT_EQ(inner->palette().color(QPalette::Text), dark.text);
    EXPECT_EQ(inner->palette().color(QPalette::Highlight), dark.accent);
    EXPECT_EQ(inner->palette().color(QPalette::PlaceholderText), dark.muted);
}
