#include "ui/notes/markdown_editor.h"

#include "core/notes/kept_line_breaks.h"
#include "core/notes/markdown_highlighter.h"
#include "core/notes/note_position.h"
#include "core/notes/note_text_layout.h"
#include "core/notes/table_format.h"
#include "core/store/defaults.h"
#include "core/store/note.h"
#include "core/store/touchable.h"
#include "core/store/uuid_text.h"
#include "platform/api/clock.h"
#include "ui/design/theme.h"
#include "ui/design/theme_provider.h"
#include "ui/design/theme_scope.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

MarkdownEditor::MarkdownEditor(MarkdownEditorController *controller, Defaults *defaults, Clock &clock,
    const MarkdownStyle &style, QWidget *parent)
    : QTextEdit(parent)
    , m_controller(controller)
    , m_clock(clock)
    , m_defaults(defaults)
    , m_style(style)
    , m_layout(installLayout(document(), cursorWidth()))
    , m_highlighter(new MarkdownHighlighter(style, document()))
    , m_breaks(new KeptLineBreaks(document()))
    , m_saver(clock)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // The text runs from edge to edge; only above and below does it keep a 4-point inset.
    QTextFrameFormat inset = document()->rootFrame()->frameFormat();
    inset.setMargin(0);
    inset.setTopMargin(4);
    inset.setBottomMargin(4);
    document()->rootFrame()->setFrameFormat(inset);
    m_highlighter->setParent(this);
    setMarkdownStyle(style);
    // The empty first line takes its height now, outside the undo history.
    m_highlighter->rehighlight();
    m_highlighter->applyLineHeights(true);
    if (m_controller)
        m_controller->setTextView(this);

    connect(this, &QTextEdit::textChanged, this, &MarkdownEditor::onTextChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &MarkdownEditor::onCaretMoved);
    // After m_breaks has taken the change in. The document's revision is no key for the shown text:
    // it moves when an edit begins, m_breaks when the edit ends, and an input method's commit
    // reports its caret in between, while the text still reads as before.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int) {
        m_changedFrom = std::min(m_changedFrom, position);
        m_shownCurrent = false;
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MarkdownEditor::onScrolled);
}

NoteTextLayout *MarkdownEditor::installLayout(QTextDocument *document, int caretWidth)
{
    NoteTextLayout *layout = NoteTextLayout::install(document);
    layout->setCursorWidth(caretWidth);
    return layout;
}

MarkdownEditor::~MarkdownEditor()
{
    m_saver.flush();
    if (m_controller && m_controller->textView() == this)
        m_controller->setTextView(nullptr);
}

MarkdownStyle MarkdownEditor::styleFor(const Theme &theme, const NoteFontSettings &fonts)
{
    return MarkdownStyle({theme.text, theme.muted, theme.accent, theme.accentSoft, theme.sel}, fonts);
}

void MarkdownEditor::followAppearance(ThemeProvider *themes, std::function<NoteFontSettings()> fonts)
{
    m_fonts = std::move(fonts);
    if (themes)
        connect(themes, &ThemeProvider::themeChanged, this, &MarkdownEditor::restyle);
    if (m_defaults) {
        connect(m_defaults, &Defaults::changed, this, [this](const QString &key) {
            if (NoteFontSettings::isKey(key))
                restyle();
        });
    }
    restyle();
}

void MarkdownEditor::restyle()
{
    const MarkdownStyle style = styleFor(ThemeScope::of(this), m_fonts());
    if (style.signature() != m_style.signature() || !(style.palette() == m_style.palette()))
        setMarkdownStyle(style);
}

void MarkdownEditor::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    // A window's theme reaches the widgets inside it as a new palette; so does a move under
    // another window.
    if (m_fonts && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange))
        restyle();
}

QString MarkdownEditor::savedPositionKey(const QString &positionKey)
{
    return u"text."_s + positionKey;
}

QString MarkdownEditor::text() const
{
    return m_breaks->text();
}

void MarkdownEditor::setDocumentText(const QString &text, const std::optional<QString> &positionKey)
{
    bool restoreDue = false;
    if (m_key != positionKey) {
        m_saver.flush();
        m_key = positionKey;
        restoreDue = true;
        // The steps of the last document must not be undone in this one, even when the texts agree.
        document()->clearUndoRedoStacks();
    }
    if (text != m_boundText) {
        const MarkdownEdit::Range kept = editedSelection();
        m_settingText = true;
        // One edit outside the undo history, so the text is styled once and no step leads back to
        // the last document; the new lines take the body's line height from the first, and the
        // taller lines (headings) get theirs, also outside the history. The layout measures the
        // lines as they are shown.
        document()->setUndoRedoEnabled(false);
        m_breaks->pause();
        QTextCursor all(document());
        all.beginEditBlock();
        all.select(QTextCursor::Document);
        all.removeSelectedText();
        all.setBlockFormat(lineFormat());
        all.insertText(text);
        all.endEditBlock();
        document()->setUndoRedoEnabled(true);
        m_highlighter->applyLineHeights(true);
        // A text taller than the screen needs the scroll bar at any size of the editor: with it
        // there from the start, the text is first laid out at the width beside it, rather than
        // across the whole width and once more when the bar comes.
        if (const QScreen *shownOn = screen(); shownOn
            && qreal(document()->blockCount()) * lineFormat().lineHeight()
                > shownOn->availableGeometry().height()
            && verticalScrollBar()->maximum() <= verticalScrollBar()->minimum())
            verticalScrollBar()->setRange(0, 1);
        m_settingText = false;
        m_breaks->reset(text);
        m_boundText = text;
        m_shownBound = this->text();
        const qsizetype length = this->text().size();
        selectRange(kept.location + kept.length <= length ? kept : MarkdownEdit::Range{length, 0});
        // The caret may not have moved, but the text around it has: the link query and the table
        // under it are those of the new text.
        onCaretMoved();
    }
    if (restoreDue)
        restorePosition();
}

void MarkdownEditor::bindNote(Note *note)
{
    m_note = note;
    if (note)
        setDocumentText(note->content(), UuidText::format(note->uid()));
    else
        setDocumentText(QString(), std::nullopt);
}

void MarkdownEditor::setMarkdownStyle(const MarkdownStyle &style)
{
    const bool changed = style.signature() != m_style.signature() || !(style.palette() == m_style.palette());
    m_style = style;
    QPalette colors = palette();
    colors.setColor(QPalette::Text, style.color(MarkdownStyle::Color::Text));
    setPalette(colors);
    if (!changed) {
        document()->setDefaultFont(style.font(style.baseSize(), false));
        m_highlighter->setStyle(style);
        return;
    }
    // A new default font, every restyled line and every changed height lay the text out anew: the
    // line at the top of the view stays there.
    const ShownTop top = shownTop();
    document()->setDefaultFont(style.font(style.baseSize(), false));
    m_highlighter->setStyle(style);
    // A display setting, not an edit: no step of the undo history leads back to the old heights.
    m_highlighter->applyLineHeights(true);
    showTop(top);
}

MarkdownEditor::ShownTop MarkdownEditor::shownTop() const
{
    const QTextCursor at = cursorForPosition(QPoint(0, 0));
    // In sight from top to bottom: a caret beyond a narrower view's right edge is wrapped back in.
    const QRect caret = cursorRect();
    return {at, qreal(-cursorRect(at).top()), caret.bottom() >= 0 && caret.top() < viewport()->height()};
}

void MarkdownEditor::showTop(const ShownTop &top)
{
    const bool restoring = std::exchange(m_restoring, true);
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(bar->value() + int(std::lround(cursorRect(top.at).top() + top.below)));
    m_restoring = restoring;
    if (top.caretShown)
        ensureCursorVisible();
}

void MarkdownEditor::resizeEvent(QResizeEvent *event)
{
    // A new width wraps the lines anew: the line at the top of the view stays there, and a caret in
    // sight stays in sight.
    const bool rewraps = event->oldSize().isValid() && event->oldSize().width() != event->size().width();
    const ShownTop top = rewraps ? shownTop() : ShownTop();
    QTextEdit::resizeEvent(event);
    if (rewraps)
        showTop(top);
}

void MarkdownEditor::keepShownLine()
{
    // The blocks about to be shown take their measures; those above the view's top may move it,
    // and the view follows, so that it keeps showing the same line.
    if (std::exchange(m_keeping, true))
        return;
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    const qreal moved = m_layout->prepare(bar->value(), bar->value() + height, height / 2.0);
    if (moved != 0) {
        const bool restoring = std::exchange(m_restoring, true);
        bar->setValue(bar->value() + int(std::lround(moved)));
        m_restoring = restoring;
    }
    m_keeping = false;
}

QTextBlockFormat MarkdownEditor::lineFormat() const
{
    QTextBlockFormat format;
    format.setLineHeight(
        m_style.lineHeight(QString(), MarkdownStyle::outsideFence), QTextBlockFormat::FixedHeight);
    return format;
}

QTextDocument *MarkdownEditor::editedDocument() const
{
    return document();
}

QString MarkdownEditor::editedText() const
{
    return text();
}

MarkdownEdit::Range MarkdownEditor::editedSelection() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

void MarkdownEditor::selectRange(MarkdownEdit::Range range)
{
    const qsizetype length = document()->characterCount() - 1;
    const qsizetype from = std::clamp<qsizetype>(range.location, 0, length);
    const qsizetype to = std::clamp<qsizetype>(range.location + range.length, from, length);
    QTextCursor cursor(document());
    cursor.setPosition(int(from));
    cursor.setPosition(int(to), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void MarkdownEditor::focusText()
{
    setFocus(Qt::OtherFocusReason);
}

const QString &MarkdownEditor::shownText()
{
    if (!m_shownCurrent) {
        m_shownText = text();
        m_shownCurrent = true;
    }
    return m_shownText;
}

void MarkdownEditor::onTextChanged()
{
    if (m_settingText)
        return;
    const QString &now = shownText();
    // A change of formats alone leaves the text as it was: nothing to write.
    if (now != m_shownBound) {
        m_shownBound = now;
        m_boundText = now;
        if (m_note)
            Touchable::edit(*m_note, &Note::setContent, now, m_clock.now().toUTC());
        Q_EMIT textEdited(now);
    }
    onCaretMoved();
}

void MarkdownEditor::onCaretMoved()
{
    if (!m_controller || m_settingText)
        return;
    const QString &now = shownText();
    // The start of the selection, whichever end the user dragged.
    const qsizetype caret = editedSelection().location;
    m_controller->updateQuery(now, caret);
    m_controller->setTableAtCursor(tableAt(document()->findBlock(int(caret)), now));
}

std::optional<qsizetype> MarkdownEditor::tableAt(const QTextBlock &line, QStringView text)
{
    // Only a table line can lie in a table, and only a run of two or more makes one.
    const auto isTableLine
        = [](const QTextBlock &block) { return block.isValid() && TableFormat::isTableLine(block.text()); };
    if (!isTableLine(line))
        return std::nullopt;
    // A line of the run found last time, with nothing changed up to its end, lies in that run still:
    // the walk up to the first line stops there, so moving and typing in a long table stays short.
    const int unchanged = std::min(m_changedFrom, m_tableKnownEnd);
    QTextBlock first = line;
    while (isTableLine(first.previous())) {
        first = first.previous();
        if (first.blockNumber() > m_tableFirstLine && first.position() + first.length() <= unchanged) {
            first = document()->findBlockByNumber(m_tableFirstLine);
            break;
        }
    }
    if (first == line && !isTableLine(line.next()))
        return std::nullopt;
    // Which table it is (and whether a fence above makes it code) depends on the text above its
    // first line alone: typing in its rows never counts the note's tables again.
    if (m_tableFirstLine != first.blockNumber() || m_changedFrom < first.position()) {
        m_tableFirstLine = first.blockNumber();
        m_tableIndex = TableFormat::tableIndex(first.position(), text);
    }
    m_tableKnownEnd = line.position() + line.length();
    m_changedFrom = std::numeric_limits<int>::max();
    return m_tableIndex;
}

void MarkdownEditor::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
    if (m_controller && plain) {
        switch (event->key()) {
        case Qt::Key_Escape:
            if (m_controller->linkQuery()) {
                m_controller->dismissLinkQuery();
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!m_controller->linkQuery() && m_controller->handleNewline()) {
                m_highlighter->applyLineHeights(false);
                return;
            }
            // A line break in note text is always a line feed, never a line separator.
            asOneStep(false, [this] { textCursor().insertText(u"\n"_s); });
            ensureCursorVisible();
            return;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (m_controller->handleTab(event->key() == Qt::Key_Backtab)) {
                m_highlighter->applyLineHeights(false);
                return;
            }
            break;
        default:
            break;
        }
    }
    // Undo and redo bring back the heights of their step themselves.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        m_typing = {};
        QTextEdit::keyPressEvent(event);
        return;
    }
    const bool typing = plain && !event->text().isEmpty() && event->text().front().isPrint();
    asOneStep(typing, [this, event] { QTextEdit::keyPressEvent(event); });
}

void MarkdownEditor::inputMethodEvent(QInputMethodEvent *event)
{
    // A composition alone changes no text; a committed syllable is typing.
    if (event->commitString().isEmpty() && event->replacementLength() == 0) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    asOneStep(true, [this, event] { QTextEdit::inputMethodEvent(event); });
}

void MarkdownEditor::insertFromMimeData(const QMimeData *source)
{
    if (m_controller && source->hasText() && m_controller->pasteTableIfPossible(source->text())) {
        m_highlighter->applyLineHeights(false);
        return;
    }
    asOneStep(false, [this, source] { QTextEdit::insertFromMimeData(source); });
}

void MarkdownEditor::asOneStep(bool typing, const std::function<void()> &edit)
{
    QTextDocument *doc = document();
    const QTextCursor caret = textCursor();
    // Typing goes on in the step of the typing just before it, as the text view's own typing would.
    const bool goesOn = typing && !caret.hasSelection() && doc->availableUndoSteps() == m_typing.steps
        && caret.position() == m_typing.caret;
    // Undo puts the caret back where the step's cursor stood when the step began: at the caret.
    QTextCursor step = caret;
    if (goesOn)
        step.joinPreviousEditBlock();
    else
        step.beginEditBlock();
    edit();
    step.endEditBlock();
    // Within the same step, so that undoing the edit undoes the heights it changed.
    m_highlighter->applyLineHeights(false);
    m_typing = typing ? TypingRun{doc->availableUndoSteps(), textCursor().position()} : TypingRun{};
}

void MarkdownEditor::onScrolled(int value)
{
    keepShownLine();
    value = verticalScrollBar()->value();
    if (m_restoring || m_settingText || !m_key || !m_defaults)
        return;
    m_saver.schedule([defaults = m_defaults, key = savedPositionKey(*m_key), y = double(value)] {
        NotePosition::save(*defaults, key, {y});
    });
}

void MarkdownEditor::restorePosition()
{
    if (!m_key || !m_defaults)
        return;
    const QList<double> saved
        = NotePosition::load(*m_defaults, savedPositionKey(*m_key)).value_or(QList<double>());
    const double y = saved.isEmpty() ? 0 : saved.first();
    m_restoring = true;
    QTimer::singleShot(0, this, [this, y] {
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(int(std::min<double>(bar->maximum(), std::max(0.0, y))));
        m_restoring = false;
    });
}
