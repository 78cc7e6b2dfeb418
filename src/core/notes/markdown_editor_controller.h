#pragma once

#include "core/notes/markdown_edit.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class QTextDocument;

// The command side of the markdown editor: it runs the format actions, Return, Tab and table pastes on
// the text view it is given, each as one undo step, and follows the "[[" link being typed at the caret
// so the host can offer titles. One controller per editor; it belongs to the host and outlives the
// view, which it does not own. Main thread only.
class MarkdownEditorController : public QObject
{
    Q_OBJECT

public:
    // The toolbar's formatting commands, in toolbar order.
    enum class FormatAction {
        heading,
        bold,
        italic,
        strike,
        highlight,
        check,
        bullet,
        numbered,
        quote,
        code,
        table,
        link,
        indent,
        outdent,
    };

    // What the controller needs of a text view: its document, the text it holds and the selection
    // shown in it.
    class TextView
    {
    public:
        virtual QTextDocument *editedDocument() const = 0;
        // The document's text, each line break as the text it stands for has it (KeptLineBreaks).
        virtual QString editedText() const = 0;
        virtual MarkdownEdit::Range editedSelection() const = 0;
        virtual void selectRange(MarkdownEdit::Range range) = 0;
        // Gives the text the keyboard focus, so typing goes on after a toolbar click.
        virtual void focusText() = 0;

    protected:
        ~TextView() = default;
    };

    static QList<FormatAction> formatActions();
    // The name of the toolbar icon of an action.
    static QString symbol(FormatAction action);
    // The Korean name shown with the icon.
    static QString label(FormatAction action);
    // The action's edit of `text` and `selection`, without touching any view.
    static MarkdownEdit::Result apply(
        FormatAction action, const QString &text, MarkdownEdit::Range selection);

    explicit MarkdownEditorController(QObject *parent = nullptr);

    // The view to drive, or none; the view clears itself when it goes away. Without a view every
    // operation does nothing (a table paste is still consumed).
    void setTextView(TextView *view);
    TextView *textView() const { return m_view; }

    // The text typed after an open "[[" on the caret's line, up to the caret; "" right after "[[".
    std::optional<QString> linkQuery() const { return m_linkQuery; }
    // The span from that "[[" to the caret, which a completed link replaces.
    std::optional<MarkdownEdit::Range> replaceRange() const { return m_replaceRange; }
    // The table (index in TableFormat::blocks) that holds the caret; kept current by the view.
    std::optional<qsizetype> tableAtCursor() const { return m_tableAtCursor; }
    void setTableAtCursor(std::optional<qsizetype> table);
    // The table whose grid sheet is to be shown; the host clears it when the sheet goes away.
    std::optional<qsizetype> tableToEdit() const { return m_tableToEdit; }
    void setTableToEdit(std::optional<qsizetype> table);

    // Runs a toolbar action on the view, then focuses its text; `table` also opens the new table.
    void perform(FormatAction action);
    // Replaces the open "[[" query by "[[title]]" and closes the query.
    void completeLink(const QString &title);
    void dismissLinkQuery();

    // For the editor view.
    // Puts a result into the view as one undo step, touching only the part that changed, and selects
    // its selection.
    void apply(const MarkdownEdit::Result &result);
    // Inserts tab-separated text as a table and opens it; false when `text` is none or has no tab.
    bool pasteTableIfPossible(const std::optional<QString> &text);
    // Return: continues or ends a list or table; false leaves the key to the view.
    bool handleNewline();
    // Tab and Shift-Tab on list items and selections; false leaves the key to the view.
    bool handleTab(bool outdent);
    // Opens, updates or closes the link query after a change of the text or the caret.
    void updateQuery(const QString &text, qsizetype cursor);

Q_SIGNALS:
    void linkQueryChanged(const std::optional<QString> &query);
    void tableAtCursorChanged(const std::optional<qsizetype> &table);
    void tableToEditChanged(const std::optional<qsizetype> &table);

private:
    QString currentText() const;
    MarkdownEdit::Range currentSelection() const;
    // Replaces `range` of the view's text by `replacement` as one undo step.
    void replace(MarkdownEdit::Range range, const QString &replacement);
    void setLinkQuery(const std::optional<QString> &query);

    TextView *m_view = nullptr;
    std::optional<QString> m_linkQuery;
    std::optional<MarkdownEdit::Range> m_replaceRange;
    std::optional<qsizetype> m_tableAtCursor;
    std::optional<qsizetype> m_tableToEdit;
};
