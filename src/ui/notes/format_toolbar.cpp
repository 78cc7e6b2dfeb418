#include "ui/notes/format_toolbar.h"

#include "ui/design/icon_button.h"
#include "ui/state/shortcuts.h"

#include <QAction>
#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowHeight = 26;

} // namespace

FormatToolbar::FormatToolbar(MarkdownEditorController *controller, QWidget *parent)
    : SidewaysScroll(parent)
{
    setFixedHeight(rowHeight);
    auto *strip = new QWidget(this);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (const FormatAction action : MarkdownEditorController::formatActions()) {
        auto *button = new IconButton(
            MarkdownEditorController::symbol(action), MarkdownEditorController::label(action), 28, 12, strip);
        button->setFixedSize(28, 24);
        button->setToolTip(help(action));
        connect(button, &QAbstractButton::clicked, controller,
            [controller, action] { controller->perform(action); });
        if (const std::optional<QKeySequence> keys = shortcut(action)) {
            // Held by the row, so the keys work exactly while the row is on screen.
            auto *key = new QAction(button);
            key->setShortcut(*keys);
            key->setShortcutContext(Qt::WindowShortcut);
            connect(
                key, &QAction::triggered, controller, [controller, action] { controller->perform(action); });
            addAction(key);
        }
        row->addWidget(button);
        m_buttons.append(button);
    }
    row->addStretch(1);
    setStrip(strip);
}

std::optional<QKeySequence> FormatToolbar::shortcut(FormatAction action)
{
    switch (action) {
    case FormatAction::bold:
        return QKeySequence(Qt::CTRL | Qt::Key_B);
    case FormatAction::italic:
        return QKeySequence(Qt::CTRL | Qt::Key_I);
    case FormatAction::strike:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X);
    case FormatAction::highlight:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    case FormatAction::check:
        return QKeySequence(Qt::CTRL | Qt::Key_L);
    case FormatAction::link:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K);
    default:
        return std::nullopt;
    }
}

QString FormatToolbar::help(FormatAction action)
{
    const QString label = MarkdownEditorController::label(action);
    if (const std::optional<QKeySequence> keys = shortcut(action))
        return label + u" ("_s + Shortcuts::hint(*keys) + u')';
    return label;
}
