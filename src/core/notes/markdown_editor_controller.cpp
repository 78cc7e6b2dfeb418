/*
 * Turns toolbar actions, keys and pasted tables into edits of a text view. Commands read the
 * view's text and selection, have MarkdownEdit compute a new text with its selection, and hand
 * that to the member apply(), which writes only the differing span through replace(), the one
 * place here that changes the document. Link completion skips that comparison: updateQuery()
 * records the span of the open link and completeLink() replaces it, so the span must have been
 * refreshed since the last edit. The state setters store first and then emit, and only when the
 * value differs.
 */
#include "core/notes/markdown_editor_controller.h"

#include "core/notes/note_lines.h"
#include "core/notes/table_format.h"
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

using namespace Qt::StringLiterals;
using MarkdownEdit::Range;
using MarkdownEdit::Result;

namespace {

// A link query longer than this many characters is no longer taken for a title being typed.
constexpr qsizetype maxQueryCharacters = 40;

// Matched from the start of a line; the blank after the marker is required, so "  3) milk" counts
// as a list item and "-milk" does not.
const TextPattern &listItemPattern()
{
    static const TextPattern p(uR"(\s*(- \[[ xX]\] |[-*+] |\d+[.)] ))");
    return p;
}

} // namespace

QList<MarkdownEditorController::FormatAction> MarkdownEditorController::formatActions()
{
    return {FormatAction::heading, FormatAction::bold, FormatAction::italic, FormatAction::strike,
        FormatAction::highlight, FormatAction::check, FormatAction::bullet, FormatAction::numbered,
        FormatAction::quote, FormatAction::code, FormatAction::table, FormatAction::link,
        FormatAction::indent, FormatAction::outdent};
}

QString MarkdownEditorController::symbol(FormatAction action)
{
    // No default case, so a compiler can warn when a new action is left out; the empty string
    // after the switch answers only values outside the enum.
    switch (action) {
    case FormatAction::heading:
        return u"textformat.size"_s;
    case FormatAction::bold:
        return u"bold"_s;
    case FormatAction::italic:
        return u"italic"_s;
    case FormatAction::strike:
        return u"strikethrough"_s;
    case FormatAction::highlight:
        return u"highlighter"_s;
    case FormatAction::check:
        return u"checklist"_s;
    case FormatAction::bullet:
        return u"list.bullet"_s;
    case FormatAction::numbered:
        return u"list.number"_s;
    case FormatAction::quote:
        return u"text.quote"_s;
    case FormatAction::code:
        return u"chevron.left.forwardslash.chevron.right"_s;
    case FormatAction::table:
        return u"tablecells"_s;
    case FormatAction::link:
        return u"link"_s;
    case FormatAction::indent:
        return u"increase.indent"_s;
    case FormatAction::outdent:
        return u"decrease.indent"_s;
    }
    return {};
}

QString MarkdownEditorController::label(FormatAction action)
{
    switch (action) {
    case FormatAction::heading:
        return u"제목"_s;
    case FormatAction::bold:
        return u"굵게"_s;
    case FormatAction::italic:
        return u"기울임"_s;
    case FormatAction::strike:
        return u"취소선"_s;
    case FormatAction::highlight:
        return u"형광펜"_s;
    case FormatAction::check:
        return u"체크리스트"_s;
    case FormatAction::bullet:
        return u"글머리표"_s;
    case FormatAction::numbered:
        return u"번호 목록"_s;
    case FormatAction::quote:
        return u"인용"_s;
    case FormatAction::code:
        return u"코드"_s;
    case FormatAction::table:
        return u"표 넣기"_s;
    case FormatAction::link:
        return u"링크"_s;
    case FormatAction::indent:
        return u"들여쓰기"_s;
    case FormatAction::outdent:
        return u"내어쓰기"_s;
    }
    return {};
}

Result MarkdownEditorController::apply(FormatAction action, const QString &text, Range selection)
{
    using MarkdownEdit::LineKind;
    switch (action) {
    case FormatAction::heading:
        return MarkdownEdit::cycleHeading(text, selection);
    case FormatAction::bold:
        return MarkdownEdit::wrap(text, selection, u"**"_s);
    case FormatAction::italic:
        return MarkdownEdit::wrap(text, selection, u"*"_s);
    case FormatAction::strike:
        return MarkdownEdit::wrap(text, selection, u"~~"_s);
    case FormatAction::highlight:
        return MarkdownEdit::wrap(text, selection, u"=="_s);
    case FormatAction::check:
        return MarkdownEdit::toggleLine(text, selection, LineKind::Checklist);
    case FormatAction::bullet:
        return MarkdownEdit::toggleLine(text, selection, LineKind::Bullet);
    case FormatAction::numbered:
        return MarkdownEdit::toggleLine(text, selection, LineKind::Numbered);
    case FormatAction::quote:
        return MarkdownEdit::toggleLine(text, selection, LineKind::Quote);
    case FormatAction::code:
        return MarkdownEdit::code(text, selection);
    case FormatAction::table:
        // Two rows of two empty cells, the caret just inside the first header cell.
        return MarkdownEdit::insertBlock(
            text, selection, TableFormat::render({{u""_s, u""_s}, {u""_s, u""_s}}), 2);
    case FormatAction::link:
        return MarkdownEdit::link(text, selection);
    case FormatAction::indent:
        return MarkdownEdit::indent(text, selection, false);
    case FormatAction::outdent:
        return MarkdownEdit::indent(text, selection, true);
    }
    // Text and selection go back unchanged, which the member apply() turns into no edit at all.
    return {text, selection};
}

MarkdownEditorController::MarkdownEditorController(QObject *parent)
    : QObject(parent)
{ }

void MarkdownEditorController::setTextView(TextView *view)
{
    // Only the pointer changes: an open link query and both table indexes keep their values until
    // they are set again.
    m_view = view;
}

void MarkdownEditorController::setTableAtCursor(std::optional<qsizetype> table)
{
    if (m_tableAtCursor == table)
        return;
    m_tableAtCursor = table;
    Q_EMIT tableAtCursorChanged(table);
}

void MarkdownEditorController::setTableToEdit(std::optional<qsizetype> table)
{
    // An index that is still set is not announced again: with 0 left in place, asking for table 0
    // a second time would emit nothing. Hence the host has to clear it once the sheet is gone.
    if (m_tableToEdit == table)
        return;
    m_tableToEdit = table;
    Q_EMIT tableToEditChanged(table);
}

QString MarkdownEditorController::currentText() const
{
    if (!m_view || !m_view->editedDocument())
        return {};
    return m_view->editedText();
}

Range MarkdownEditorController::currentSelection() const
{
    return m_view ? m_view->editedSelection() : Range{};
}

void MarkdownEditorController::replace(Range range, const QString &replacement)
{
    QTextDocument *document = m_view ? m_view->editedDocument() : nullptr;
    if (!document)
        return;
    // characterCount() includes the separator that ends the last paragraph, so one less is the
    // last position a cursor can take.
    QTextCursor cursor(document);
    // Undo puts the caret back where the cursor stood when the step began: at the caret.
    cursor.setPosition(int(std::min<qsizetype>(currentSelection().location, document->characterCount() - 1)));
    // Removing the old span and inserting the new one would otherwise be separate changes; the
    // edit block makes them one undo step.
    cursor.beginEditBlock();
    // Offsets into editedText() serve directly as document positions, so the two must count
    // characters alike.
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(range.location + range.length), QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
    cursor.endEditBlock();
}

void MarkdownEditorController::apply(const Result &result)
{
    if (!m_view || !m_view->editedDocument())
        return;
    const QString old = currentText();
    const QString &now = result.text;
    // Neither the shared start nor the shared end can be longer than the shorter text.
    const qsizetype m = std::min(old.size(), now.size());
    qsizetype p = 0;
    while (p < m && old[p] == now[p])
        ++p;
    // The end is compared only over what the shared start left. From "aa" to "aaa", p is 2 and m -
    // p is 0, so s stays 0 and one "a" is inserted at 2; without that bound s would reach 2 and
    // the replaced length would be -2.
    qsizetype s = 0;
    while (s < m - p && old[old.size() - 1 - s] == now[now.size() - 1 - s])
        ++s;
    // Equal texts leave p at both sizes, so no undo step is made and only the selection moves.
    if (p != old.size() || p != now.size())
        replace({p, old.size() - p - s}, now.sliced(p, now.size() - p - s));
    // Comes after the edit because the selection is given in positions of the new text.
    m_view->selectRange(result.selection);
}

void MarkdownEditorController::perform(FormatAction action)
{
    if (!m_view)
        return;
    const Result r = apply(action, currentText(), currentSelection());
    apply(r);
    if (action == FormatAction::table)
        setTableToEdit(TableFormat::tableIndex(r.selection.location, r.text));
    m_view->focusText();
}

bool MarkdownEditorController::pasteTableIfPossible(const std::optional<QString> &text)
{
    if (!text)
        return false;
    // No table in the text means nothing has been changed yet, and false lets the caller paste it
    // the ordinary way.
    const std::optional<QString> table = TableFormat::fromTSV(*text);
    if (!table)
        return false;
    const Result r = MarkdownEdit::insertBlock(currentText(), currentSelection(), *table);
    apply(r);
    // Counts the delimiter line under the header too: a table of two rows is three lines, which is
    // why the search below compares rows plus one.
    const qsizetype lines = table->count(u'\n') + 1;
    // Looks one position before the resulting selection, so that a caret just past the table still
    // finds it; max keeps the position from dropping below 0.
    if (const auto at = TableFormat::tableIndex(std::max<qsizetype>(r.selection.location - 1, 0), r.text)) {
        setTableToEdit(at);
        return true;
    }
    const QList<TableFormat::Block> blocks = TableFormat::blocks(r.text);
    std::optional<qsizetype> found;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        if (blocks[i].rows.size() + 1 == lines) {
            found = i;
            break;
        }
    }
    // May be none, which opens no table; the paste still counts as handled because the text is
    // already in.
    setTableToEdit(found);
    return true;
}

bool MarkdownEditorController::handleNewline()
{
    const std::optional<Result> r = MarkdownEdit::newline(currentText(), currentSelection());
    if (!r)
        return false;
    apply(*r);
    return true;
}

bool MarkdownEditorController::handleTab(bool outdent)
{
    const QString text = currentText();
    const Range selection = currentSelection();
    const qsizetype at = std::min(selection.location, text.size());
    const qsizetype start = NoteLines::lineStart(text, at);
    const QStringView line = QStringView(text).sliced(start, NoteLines::lineEnd(text, at) - start);
    // Only the line where the selection starts is tested, and only for a bare caret; a selection
    // is indented whatever its lines hold.
    if (!listItemPattern().matchStart(line) && selection.length == 0)
        return false;
    apply(MarkdownEdit::indent(text, selection, outdent));
    return true;
}

void MarkdownEditorController::updateQuery(const QString &text, qsizetype cursor)
{
    // The caret may lie outside the given text, so it is brought into range before any slicing.
    const qsizetype at = std::clamp<qsizetype>(cursor, 0, text.size());
    const qsizetype start = NoteLines::lineStart(text, at);
    const QString before = cursor > start ? text.sliced(start, at - start) : QString();
    // The last "[[" before the caret counts, so in "[[a]] [[b" the query is "b".
    const qsizetype open = before.lastIndexOf(u"[["_s);
    const QString query = open >= 0 ? before.sliced(open + 2) : QString();
    // A single "]" already ends the query, which also keeps it closed when the caret stands after
    // a finished link. Exactly 40 characters still pass.
    if (open < 0 || query.contains(u']') || PlainText::characterCount(query) > maxQueryCharacters) {
        // Tests whether a query is present, not whether it has text: the empty one right after
        // "[[" is open too.
        if (m_linkQuery)
            dismissLinkQuery();
        return;
    }
    // Line offset to text offset: in "see\nx [[ab" with the caret at 10, start is 4 and open is 2,
    // so the span is 4 characters from 6, "[[ab" with its brackets.
    const qsizetype a = start + open;
    // Set before the query, so a slot of linkQueryChanged reads the matching span. It is also
    // refreshed when the query stays the same but has moved, where no signal goes out.
    m_replaceRange = Range{a, at - a};
    setLinkQuery(query);
}

void MarkdownEditorController::completeLink(const QString &title)
{
    if (!m_view || !m_replaceRange)
        return;
    // The span is passed by value, so the edit keeps its range even if the view reacts to the
    // change by calling updateQuery(), which may reset the member.
    replace(*m_replaceRange, u"[["_s + title + u"]]"_s);
    m_view->focusText();
    setLinkQuery(std::nullopt);
    m_replaceRange.reset();
}

void MarkdownEditorController::dismissLinkQuery()
{
    setLinkQuery(std::nullopt);
    m_replaceRange.reset();
}

void MarkdownEditorController::setLinkQuery(const std::optional<QString> &query)
{
    // No query and an empty query differ here, so typing "[[" is announced even before a title is
    // begun.
    if (m_linkQuery == query)
        return;
    m_linkQuery = query;
    Q_EMIT linkQueryChanged(query);
}
