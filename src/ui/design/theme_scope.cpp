/*
 * Keeps a theme as a dynamic property on a root widget and finds it again by walking up the
 * parents, so descendants need no copy of their own. Setting a theme also derives a QPalette for
 * standard widgets and schedules repaints throughout the subtree.
 */
#include "ui/design/theme_scope.h"

#include <QWidget>

namespace ThemeScope {

namespace {

constexpr char themeProperty[] = "bwTheme";

} // namespace

Theme of(const QWidget *widget)
{
    // The nearest widget carrying the property wins, so a root themed inside another keeps its own
    // theme. parentWidget() also returns a dialog's owner, which carries the walk across windows.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(themeProperty);
        if (value.isValid())
            return value.value<Theme>();
    }
    return Theme::standard();
}

void set(QWidget *root, const Theme &theme)
{
    // The property has to be set before the palette: setPalette() delivers palette-change events
    // at once, and a ToneLabel handling one reads its new colour through of().
    root->setProperty(themeProperty, QVariant::fromValue(theme));
    root->setPalette(palette(theme));
    // Tokens that no palette role carries (sel, hover, danger) change without a palette change.
    root->update();
    // The search is recursive, so it also reaches dialogs owned by the root.
    const QList<QWidget *> children = root->findChildren<QWidget *>();
    for (QWidget *child : children)
        child->update();
}

QPalette palette(const Theme &t)
{
    QPalette p;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, t.bg);
        p.setColor(group, QPalette::WindowText, disabled ? t.muted : t.text);
        p.setColor(group, QPalette::Base, t.bg);
        p.setColor(group, QPalette::AlternateBase, t.side);
        p.setColor(group, QPalette::Text, disabled ? t.muted : t.text);
        p.setColor(group, QPalette::PlaceholderText, t.muted);
        p.setColor(group, QPalette::Button, t.bg);
        p.setColor(group, QPalette::ButtonText, disabled ? t.muted : t.text);
        p.setColor(group, QPalette::BrightText, t.bg);
        p.setColor(group, QPalette::Highlight, t.accent);
        p.setColor(group, QPalette::HighlightedText, t.bg);
        p.setColor(group, QPalette::Link, t.accent);
        p.setColor(group, QPalette::LinkVisited, t.accent);
        p.setColor(group, QPalette::ToolTipBase, t.side);
        p.setColor(group, QPalette::ToolTipText, t.text);
        p.setColor(group, QPalette::Light, t.bg);
        p.setColor(group, QPalette::Midlight, t.hover);
        p.setColor(group, QPalette::Mid, t.line);
        p.setColor(group, QPalette::Dark, t.muted);
        p.setColor(group, QPalette::Shadow, t.line);
    }
    return p;
}

} // namespace ThemeScope
