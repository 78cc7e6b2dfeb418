/*
 * Builds a strip with one button per format action and puts it in a sideways scroller. A click and
 * a key combination both end in the controller's perform(), and the row keeps no format state of
 * its own. The key combinations come from shortcut() alone: the constructor makes its actions from
 * it and help() its tooltips, so the two agree. Each resize picks the gap between the buttons from
 * the new width.
 */
#include "ui/notes/format_toolbar.h"

#include "ui/design/icon_button.h"
#include "ui/state/shortcuts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowHeight = 26;
constexpr int buttonWidth = 28;
// The gap between two buttons, and the least it narrows to where the row is short of room.
constexpr int gap = 2;
constexpr int leastGap = 1;

} // namespace

FormatToolbar::FormatToolbar(MarkdownEditorController *controller, QWidget *parent)
    : SidewaysScroll(parent)
{
    setFixedHeight(rowHeight);
    auto *strip = new QWidget(this);
    m_row = new QHBoxLayout(strip);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(gap);
    for (const FormatAction action : MarkdownEditorController::formatActions()) {
        auto *button = new IconButton(MarkdownEditorController::symbol(action),
            MarkdownEditorController::label(action), buttonWidth, 12, strip);
        // The layout can't squeeze a fixed size, and resizeEvent counts on exactly this width.
        button->setFixedSize(buttonWidth, 24);
        button->setToolTip(help(action));
        // With the controller as context object the connection ends when it is destroyed, so the
        // lambda can't call a dead one.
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
        m_row->addWidget(button);
        m_buttons.append(button);
    }
    // Takes the spare width, so that the buttons stay together at the left.
    m_row->addStretch(1);
    setStrip(strip);
}

void FormatToolbar::resizeEvent(QResizeEvent *event)
{
    // The gaps narrow before the row scrolls, so that the smallest window shows every button whole.
    const int buttons = int(m_buttons.size());
    // There is one gap fewer than buttons: 14 buttons need 14 * 28 + 13 * 2 = 418 pixels, or 405
    // at the least gap.
    const int roomy = buttons * buttonWidth + (buttons - 1) * gap;
    m_row->setSpacing(event->size().width() >= roomy ? gap : leastGap);
    SidewaysScroll::resizeEvent(event);
}

// An action without a case here gets no QAction and a tooltip without parentheses.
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
