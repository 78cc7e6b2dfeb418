/*
 * Fills itself with the theme's background and leaves the label and message to a MonoEmptyState,
 * laid out inside a margin of 24 pixels on each side.
 */
#include "ui/design/placeholder_screen.h"

#include "ui/design/mono_empty_state.h"
#include "ui/design/theme_scope.h"

#include <QPainter>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString &label, const QString &message, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(new MonoEmptyState(label, message, this));
}

void PlaceholderScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
