#pragma once

#include "core/notes/markdown_editor_controller.h"
#include "ui/design/sideways_scroll.h"

#include <QKeySequence>
#include <QList>
#include <optional>

class IconButton;
class QHBoxLayout;

// The row of format buttons over the note editor, one per format action in the controller's order;
// six also answer their key combination while the row is on screen. Short of room the gaps between
// the buttons narrow, and then the row scrolls sideways without a bar; no button shrinks or wraps.
class FormatToolbar : public SidewaysScroll
{
    Q_OBJECT

public:
    using FormatAction = MarkdownEditorController::FormatAction;

    // The controller belongs to the editor's host and must outlive the row.
    explicit FormatToolbar(MarkdownEditorController *controller, QWidget *parent = nullptr);

    // The key combination of an action: Ctrl+B, Ctrl+I, Ctrl+Shift+X, Ctrl+Shift+H, Ctrl+L and
    // Ctrl+Shift+K; none for the other eight.
    static std::optional<QKeySequence> shortcut(FormatAction action);
    // The action's name, and its shortcut in parentheses when it has one: "굵게 (Ctrl+B)".
    static QString help(FormatAction action);

    QList<IconButton *> buttons() const { return m_buttons; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QHBoxLayout *m_row;
    QList<IconButton *> m_buttons;
};
