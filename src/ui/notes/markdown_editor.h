#pragma once

#include "core/notes/markdown_editor_controller.h"
#include "core/notes/markdown_style.h"
#include "core/notes/position_saver.h"

#include <QPointer>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <optional>

class Clock;
class Defaults;
class KeptLineBreaks;
class MarkdownHighlighter;
class Note;
class NoteTextLayout;
class QTextBlock;
class ThemeProvider;
struct Theme;

// The note editor: plain markdown text, styled live, bound to one text (a note's content). Every
// change is written back at once and reported to the controller, which follows the caret for link
// suggestions and tables; Return, Tab, Shift-Tab, Escape and tab-separated pastes go to the
// controller. Per document (its position key) the vertical scroll offset is saved 0.4 s after
// scrolling stops and restored when the document is shown again.
class MarkdownEditor : public QTextEdit, public MarkdownEditorController::TextView
{
    Q_OBJECT

public:
    // The controller belongs to the host, the settings and the clock to the app; all must outlive
    // the editor.
    MarkdownEditor(MarkdownEditorController *controller, Defaults *defaults, Clock &clock,
        const MarkdownStyle &style, QWidget *parent = nullptr);
    ~MarkdownEditor() override;

    // The look of a theme in the note font settings.
    static MarkdownStyle styleFor(const Theme &theme, const NoteFontSettings &fonts);

    // Shows `text` unless it is what the editor already holds, keeping the selection where it still
    // fits. A new `positionKey` first writes the last document's pending offset, then scrolls to the
    // new document's saved one; with none, nothing is saved or restored.
    void setDocumentText(const QString &text, const std::optional<QString> &positionKey);
    // Shows the note's content under its identity and writes every change into it (stamping its
    // update time); nullptr unbinds. The note must stay alive while it is bound.
    void bindNote(Note *note);
    // Restyles the whole text when the look changed.
    void setMarkdownStyle(const MarkdownStyle &style);
    const MarkdownStyle &markdownStyle() const { return m_style; }
    // From now on the editor takes its look from the theme around it and `fonts`, and again whenever
    // either changes: when it is placed under another theme, when `themes` re-themes the windows and
    // when a note font setting changes.
    void followAppearance(ThemeProvider *themes, std::function<NoteFontSettings()> fonts);
    // The text as the editor holds it: the stored text with what was typed, every line break that
    // was not edited kept as stored (only "\r\n" reads as "\n").
    QString text() const;

    // MarkdownEditorController::TextView
    QTextDocument *editedDocument() const override;
    QString editedText() const override;
    MarkdownEdit::Range editedSelection() const override;
    void selectRange(MarkdownEdit::Range range) override;
    void focusText() override;

    // The key under which a document's offset is saved: "text." and the position key.
    static QString savedPositionKey(const QString &positionKey);

Q_SIGNALS:
    // After every change of the text by the user or the controller, not for text set from outside.
    void textEdited(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The line at the top of the view, where in it the view starts, and whether the caret was in
    // sight.
    struct ShownTop
    {
        QTextCursor at;
        qreal below = 0;
        bool caretShown = false;
    };

    static NoteTextLayout *installLayout(QTextDocument *document, int caretWidth);
    ShownTop shownTop() const;
    // Scrolls so that the view starts where `top` says again, the caret in sight if it was.
    void showTop(const ShownTop &top);
    // Measures what the view is about to show and follows the line at its top.
    void keepShownLine();
    // Takes the look of the theme around the editor in the followed fonts, when it differs.
    void restyle();
    // The text as shown, computed once per change of the document.
    const QString &shownText();
    void onTextChanged();
    void onCaretMoved();
    // The table (index in TableFormat::blocks of `text`) holding `line`, found from the table's own
    // lines; its place among the note's tables is counted again only after a change above it.
    std::optional<qsizetype> tableAt(const QTextBlock &line, QStringView text);
    void onScrolled(int value);
    void restorePosition();
    // Runs an edit as one undo step that also holds the line heights the edit changes.
    void asOneStep(bool typing, const std::function<void()> &edit);
    // The body's line height; new lines take it from the line they split until the highlighter
    // gives each the height of its own look.
    QTextBlockFormat lineFormat() const;

    QPointer<MarkdownEditorController> m_controller;
    Clock &m_clock;
    Defaults *m_defaults;
    MarkdownStyle m_style;
    std::function<NoteFontSettings()> m_fonts; // set once the editor follows the appearance
    NoteTextLayout *m_layout; // owned by the document
    MarkdownHighlighter *m_highlighter; // child: deleted with us
    KeptLineBreaks *m_breaks; // child of the document
    PositionSaver m_saver;
    std::optional<QString> m_key;
    Note *m_note = nullptr;
    QString m_boundText; // the text last set from outside or written back
    QString m_shownBound; // m_boundText as text() gives it ("\r\n" as "\n")
    QString m_shownText; // the document's text, while m_shownCurrent
    bool m_shownCurrent = false; // cleared by every change of the document's contents
    struct TypingRun
    {
        int steps = -1; // undo steps after the last typed character
        int caret = -1; // where it left the caret
    };
    TypingRun m_typing; // the typing that the next character goes on with
    // The table last found under the caret: its first line, its index, where the lines known to run
    // down from its first line end, and the first position any change of the document touched since.
    int m_tableFirstLine = -1;
    std::optional<qsizetype> m_tableIndex;
    int m_tableKnownEnd = 0;
    int m_changedFrom = 0;
    bool m_settingText = false; // true while text from outside is put in
    // True while the editor scrolls by itself (a restore until its deferred scroll ran, new lines
    // wrapped or looks taken, the view following its top line): no offset is saved for it.
    bool m_restoring = false;
    bool m_keeping = false; // true while the view follows its top line
};
