#include "core/notes/markdown_highlighter.h"

#include <QSet>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <utility>

size_t qHash(const MarkdownStyle::Attributes &a, size_t seed = 0)
{
    return qHashMulti(seed, a.font.size, a.font.semibold, a.font.mono, int(a.foreground),
        a.background ? int(*a.background) : -1, a.strike, a.oblique);
}

MarkdownHighlighter::MarkdownHighlighter(const MarkdownStyle &style, QTextDocument *document)
    : QObject(document)
    , m_document(document)
    , m_style(style)
{
    connect(document, &QTextDocument::contentsChange, this, &MarkdownHighlighter::onContentsChange);
}

void MarkdownHighlighter::setStyle(const MarkdownStyle &style)
{
    if (style.signature() == m_style.signature() && style.palette() == m_style.palette())
        return;
    m_style = style;
    m_formats.clear();
    rehighlight();
}

void MarkdownHighlighter::rehighlight()
{
    if (m_document)
        restyle(m_document->begin(), m_document->characterCount());
}

void MarkdownHighlighter::onContentsChange(int from, int removed, int added)
{
    followEdit(from, removed, added);
    // From the line the change starts in through the line it ends in, and the line after a
    // removal, which may have been joined to it.
    const QTextBlock first = m_document->findBlock(from);
    if (!first.isValid())
        return;
    const QTextBlock last = m_document->findBlock(from + added + (removed > 0 ? 1 : 0));
    restyle(first, last.isValid() ? last.position() + last.length() : m_document->characterCount());
}

void MarkdownHighlighter::followEdit(int from, int removed, int added)
{
    if (m_pendingHeights.isEmpty())
        return;
    // The text before the edit stands as it did: the line it starts in starts where it did.
    const int touched = m_document->findBlock(from).position();
    qsizetype kept = 0;
    for (PendingHeight &pending : m_pendingHeights) {
        if (pending.start >= touched && pending.start <= from + removed)
            continue;
        if (pending.start > from)
            pending.start += added - removed;
        m_pendingHeights[kept++] = pending;
    }
    m_pendingHeights.resize(kept);
}

void MarkdownHighlighter::restyle(QTextBlock block, int end)
{
    const int from = block.position();
    int position = from;
    int state = block.previous().userState();
    bool carried = false;
    while (block.isValid() && (position < end || carried)) {
        const int before = block.userState();
        state = styleBlock(block, state);
        carried = state != before;
        position += block.length();
        block = block.next();
    }
    // Inside a change this joins the range the layout hears of; outside one (a new look) the
    // layout drops the restyled lines' layouts at once.
    if (position > from)
        m_document->markContentsDirty(from, position - from);
}

int MarkdownHighlighter::styleBlock(QTextBlock block, int previousState)
{
    ++m_linesStyled;
    const QString text = block.text();
    QTextLayout *layout = block.layout();
    // What an input method is composing stands in the layout, not in the text: its looks stay,
    // and the runs after its start move past it.
    const QList<QTextLayout::FormatRange> before = layout->formats();
    const int preeditStart = layout->preeditAreaPosition();
    const int preeditLength = int(layout->preeditAreaText().size());
    QList<QTextLayout::FormatRange> ranges;
    if (preeditLength > 0) {
        for (const QTextLayout::FormatRange &range : before) {
            if (range.start >= preeditStart && range.start + range.length <= preeditStart + preeditLength)
                ranges.append(range);
        }
    }

    // A block can hold line separators (U+2028) from stored text; each piece is a line of its own,
    // and the block takes the height of its tallest.
    int state = previousState;
    qsizetype start = 0;
    double height = 0;
    for (;;) {
        const qsizetype separator = text.indexOf(QChar::LineSeparator, start);
        const qsizetype end = separator < 0 ? text.size() : separator;
        const QStringView piece = QStringView(text).sliced(start, end - start);
        const MarkdownStyle::LineStyle line = m_style.styleLine(piece, state);
        ranges.reserve(ranges.size() + line.spans.size());
        for (const MarkdownStyle::Span &span : line.spans) {
            QTextLayout::FormatRange range{
                int(start + span.start), int(span.length), format(span.attributes)};
            if (preeditLength > 0 && range.start >= preeditStart)
                range.start += preeditLength;
            else if (preeditLength > 0 && range.start + range.length >= preeditStart)
                range.length += preeditLength;
            ranges.append(range);
        }
        height = std::max(height, m_style.lineHeight(piece, state));
        state = line.endState;
        if (separator < 0)
            break;
        start = separator + 1;
    }
    if (!before.isEmpty() || !ranges.isEmpty())
        layout->setFormats(ranges);
    block.setUserState(state);
    noteHeight(block, height);
    return state;
}

void MarkdownHighlighter::noteHeight(const QTextBlock &block, double height)
{
    const QTextBlockFormat now = block.blockFormat();
    if (now.lineHeightType() == QTextBlockFormat::FixedHeight && qFuzzyCompare(now.lineHeight(), height))
        return;
    m_pendingHeights.append({block.position(), height});
    if (!m_heightsQueued) {
        m_heightsQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_heightsQueued = false;
                applyLineHeights(false);
            },
            Qt::QueuedConnection);
    }
}

void MarkdownHighlighter::applyLineHeights(bool outsideHistory)
{
    QTextDocument *doc = m_document;
    const QList<PendingHeight> pending = std::exchange(m_pendingHeights, {});
    if (!doc)
        return;
    // A line noted twice takes its latest height; lines already right are left alone, so an edit
    // that changes no height adds nothing to its undo step.
    QList<PendingHeight> changes;
    QSet<int> seen;
    for (qsizetype i = pending.size() - 1; i >= 0; --i) {
        const QTextBlock block = doc->findBlock(pending[i].start);
        const QTextBlockFormat now = block.blockFormat();
        if (block.position() != pending[i].start || seen.contains(pending[i].start)
            || (now.lineHeightType() == QTextBlockFormat::FixedHeight
                && qFuzzyCompare(now.lineHeight(), pending[i].height)))
            continue;
        seen.insert(pending[i].start);
        changes.append(pending[i]);
    }
    // Right after an undo or redo a new step would throw away the redo history; that step brought
    // back its own heights, so none is set then.
    if (changes.isEmpty() || (!outsideHistory && doc->isRedoAvailable()))
        return;
    QTextBlockFormat height;
    const auto set = [&height](QTextCursor &edit, const PendingHeight &change) {
        // Anywhere in the line: its block format is the one merged into.
        edit.setPosition(change.start);
        height.setLineHeight(change.height, QTextBlockFormat::FixedHeight);
        edit.mergeBlockFormat(height);
    };
    QTextCursor edit(doc);
    if (outsideHistory) {
        // A whole text's heights at once (an opened note, a new look): one edit, so the lines are
        // laid out in one pass rather than once per line changed. A height changes no character and
        // every line here is styled already, so the edit is kept from those who follow the text:
        // announced, it would restyle and read back the whole span from the first line changed to
        // the last. The layout still hears of it and lays the lines out anew.
        const QSignalBlocker quiet(doc);
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        edit.beginEditBlock();
        for (const PendingHeight &change : std::as_const(changes))
            set(edit, change);
        edit.endEditBlock();
        doc->setUndoRedoEnabled(undo);
        return;
    }
    edit.joinPreviousEditBlock();
    for (const PendingHeight &change : std::as_const(changes))
        set(edit, change);
    edit.endEditBlock();
}

QTextCharFormat MarkdownHighlighter::format(const MarkdownStyle::Attributes &attributes)
{
    const auto it = m_formats.constFind(attributes);
    if (it != m_formats.cend())
        return *it;
    QTextCharFormat f;
    // Only what differs from the base look is set; the rest comes from the document's default font
    // and the view's text colour, which the editor takes from the same style.
    const MarkdownStyle::Attributes base = m_style.baseAttributes();
    if (attributes.font != base.font)
        f.setFont(m_style.font(attributes.font), QTextCharFormat::FontPropertiesSpecifiedOnly);
    if (attributes.foreground != base.foreground)
        f.setForeground(m_style.color(attributes.foreground));
    if (attributes.background)
        f.setBackground(m_style.color(*attributes.background));
    if (attributes.strike)
        f.setFontStrikeOut(true);
    if (attributes.oblique)
        f.setFontItalic(true);
    m_formats.insert(attributes, f);
    return f;
}
