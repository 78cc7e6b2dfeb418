#include "core/notes/note_text_layout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// What the standard layout does with its 26.6 fixed-point numbers: a real number cut to 1/64.
qint64 toFixed(qreal value)
{
    return qint64(value * 64);
}

qreal toReal(qint64 fixed)
{
    return qreal(fixed) / 64;
}

// The block's alignment as it is drawn in its text direction.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

// A line's room in the flow and how far its text is raised within it, as the standard layout
// computes them from the block's line height.
struct LineRoom
{
    qint64 height = 0;
    qint64 raise = 0;
};

LineRoom lineRoom(const QTextBlockFormat &format, const QTextLine &line, qreal scaling)
{
    LineRoom room;
    room.height = toFixed(format.lineHeight(line.height(), scaling));
    switch (format.lineHeightType()) {
    case QTextBlockFormat::FixedHeight:
        room.raise = toFixed(line.ascent() + std::max(line.leading(), qreal(0))) - room.height * 4 / 5;
        break;
    case QTextBlockFormat::MinimumHeight:
        room.raise = toFixed(line.height()) - room.height;
        break;
    default:
        break;
    }
    return room;
}

} // namespace

NoteTextLayout *NoteTextLayout::install(QTextDocument *document)
{
    auto *layout = new NoteTextLayout(document);
    document->setDocumentLayout(layout);
    return layout;
}

NoteTextLayout::NoteTextLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
{ }

bool NoteTextLayout::hasPage() const
{
    return !document()->pageSize().isNull();
}

NoteTextLayout::Fixed NoteTextLayout::topMargin() const
{
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    return toFixed(frame.topMargin() + frame.border() + frame.padding());
}

NoteTextLayout::Fixed NoteTextLayout::guess(const QTextBlock &block) const
{
    const QTextBlockFormat format = block.blockFormat();
    const qreal scaling = paintDevice() ? paintDevice()->logicalDpiY() / qreal(96) : 1;
    const qreal line = format.lineHeightType() == QTextBlockFormat::FixedHeight
        ? format.lineHeight() * scaling
        : QFontMetricsF(document()->defaultFont()).height();
    const qreal width = std::max<qreal>(1, m_width);
    // Most lines of a note are shorter than the page even in wide characters: no need to read them.
    if (qreal(block.length()) * std::max(m_wideAdvance, m_narrowAdvance) <= width)
        return toFixed(line);
    // Each piece between line separators wraps on its own; wide characters take about the advance
    // of a Hangul syllable, the others that of an average one.
    const QString text = block.text();
    qint64 lines = 0;
    qreal advance = 0;
    for (const QChar c : text) {
        if (c == QChar::LineSeparator) {
            lines += std::max<qint64>(1, qint64(std::ceil(advance / width)));
            advance = 0;
            continue;
        }
        advance += c.unicode() >= 0x1100 ? m_wideAdvance : m_narrowAdvance;
    }
    lines += std::max<qint64>(1, qint64(std::ceil(advance / width)));
    return lines * toFixed(line);
}

NoteTextLayout::Fixed NoteTextLayout::heightOf(qsizetype index, const QTextBlock &block) const
{
    Entry &entry = m_entries[index];
    if (entry.height != unknown)
        return entry.height;
    if (entry.guess == unknown)
        entry.guess = guess(block);
    return entry.guess;
}

NoteTextLayout::Fixed NoteTextLayout::top(qsizetype index) const
{
    if (m_tops.isEmpty())
        m_tops.append(topMargin());
    if (index < m_tops.size())
        return m_tops[index];
    QTextBlock block = document()->findBlockByNumber(int(m_tops.size() - 1));
    while (m_tops.size() <= std::min(index, m_entries.size()) && block.isValid()) {
        m_tops.append(m_tops.last() + heightOf(m_tops.size() - 1, block));
        block = block.next();
    }
    return m_tops.last();
}

qsizetype NoteTextLayout::indexAt(Fixed y) const
{
    const qsizetype count = m_entries.size();
    if (count == 0)
        return 0;
    // The tops are stacked only as far down as asked.
    top(0);
    for (qsizetype step = 64; m_tops.last() <= y && m_tops.size() <= count; step *= 2)
        top(std::min(count, m_tops.size() - 1 + step));
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return std::clamp<qsizetype>(after - m_tops.cbegin() - 1, 0, count - 1);
}

void NoteTextLayout::forget(qsizetype from, qsizetype to) const
{
    for (qsizetype i = from; i < to; ++i)
        m_entries[i] = {};
    if (m_tops.size() > from + 1)
        m_tops.resize(from + 1);
}

bool NoteTextLayout::heard() const
{
    return document()->revision() == m_heardRevision;
}

void NoteTextLayout::measure(const QTextBlock &block) const
{
    const qsizetype index = block.blockNumber();
    QTextLayout *layout = block.layout();
    // In the middle of an edit (the caret made visible before the edit ends) the blocks are not
    // yet those the entries stand for: a block is laid out for the asker, and nothing is kept.
    const bool kept = heard() && index < m_entries.size();
    // Restyling a line drops its lines; the change that follows forgets the measure as well.
    if (layout->lineCount() > 0 && (!kept || m_entries[index].height != unknown))
        return;
    ++m_laidOut;
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = document()->defaultTextOption();
    const Qt::LayoutDirection direction = block.textDirection();
    option.setTextDirection(direction);
    option.setAlignment(visualAlignment(direction, format.alignment()));
    if (format.nonBreakableLines() || document()->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    if (format.hasProperty(QTextFormat::TabPositions))
        option.setTabs(format.tabPositions());
    layout->setTextOption(option);
    // The shaped text stays with the lines: drawing them and placing the caret in them would shape
    // the whole block again, which in a long line costs more than laying it out.
    layout->setCacheEnabled(true);
    const bool anyWrap = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    const qreal scaling = paintDevice() ? paintDevice()->logicalDpiY() / qreal(96) : 1;
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const qreal inset = frame.border() + frame.padding();
    const Fixed width = toFixed(m_width - frame.leftMargin() - frame.rightMargin() - 2 * inset);
    Fixed y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(toReal(width));
        // A line that cannot be broken within the width (a wide character in a narrow page) is
        // broken anywhere and may stand wider, as in the standard layout.
        if (toFixed(line.naturalTextWidth()) > width) {
            if (anyWrap) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                layout->setTextOption(option);
            }
            line.setLineWidth(std::max(line.naturalTextWidth(), toReal(width)));
            if (anyWrap) {
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                layout->setTextOption(option);
            }
        }
        const LineRoom room = lineRoom(format, line, scaling);
        line.setPosition(QPointF(0, toReal(y - room.raise)));
        y += room.height;
    }
    layout->endLayout();
    if (!kept)
        return;
    // The tops below were stacked on the height known before, if on any.
    Entry &entry = m_entries[index];
    const Fixed before = entry.height != unknown ? entry.height : entry.guess;
    entry.height = y;
    if (y != before && m_tops.size() > index + 1) {
        m_tops.resize(index + 1);
        sizeMayHaveChanged();
    }
}

void NoteTextLayout::place(const QTextBlock &block) const
{
    measure(block);
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    block.layout()->setPosition(QPointF(frame.leftMargin() + frame.border() + frame.padding(),
        toReal(top(std::min<qsizetype>(block.blockNumber(), m_entries.size())))));
}

void NoteTextLayout::sizeMayHaveChanged() const
{
    if (m_sizeQueued)
        return;
    m_sizeQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_sizeQueued = false;
        reportSize();
    });
}

void NoteTextLayout::documentChanged(int from, int, int charsAdded)
{
    QTextDocument *doc = document();
    const qsizetype count = doc->blockCount();
    const int revision = std::exchange(m_heardRevision, doc->revision());
    // A new page size, default font or text option comes as a change of the whole text, and so
    // does new text in place of the old: every measure goes.
    const bool whole = from == 0 && charsAdded >= doc->characterCount();
    if (whole || doc->pageSize().width() != m_width) {
        // A view sets its page size again and again at the same width.
        const QTextOption option = doc->defaultTextOption();
        const QString look = doc->defaultFont().key() + u'|' + QString::number(int(option.wrapMode())) + u'|'
            + QString::number(option.tabStopDistance()) + u'|' + QString::number(int(option.flags()));
        if (revision == m_heardRevision && doc->pageSize().width() == m_width && look == m_look
            && m_entries.size() == count)
            return;
        m_look = look;
        m_width = doc->pageSize().width();
        const QFontMetricsF metrics(doc->defaultFont());
        m_wideAdvance = metrics.horizontalAdvance(QChar(0xAC00));
        m_narrowAdvance = metrics.averageCharWidth();
        m_entries = QList<Entry>(count);
        m_tops.clear();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            block.clearLayout();
        Q_EMIT update(QRectF(0, 0, qreal(INT_MAX), qreal(INT_MAX)));
        reportSize();
        return;
    }
    // The blocks from the one the change starts in to the one it ends in are new; the rest are the
    // blocks they were, moved.
    const QTextBlock first = doc->findBlock(from);
    QTextBlock last = doc->findBlock(from + charsAdded);
    if (!last.isValid())
        last = doc->lastBlock();
    const qsizetype begin = std::max(first.blockNumber(), 0);
    const qsizetype end = std::max<qsizetype>(last.blockNumber() + 1, begin + 1);
    const qsizetype replaced
        = std::clamp<qsizetype>(end - begin - (count - m_entries.size()), 0, m_entries.size() - begin);
    // Where the old blocks' room ended, if it was known.
    const Fixed oldEnd = m_tops.size() > begin + replaced ? m_tops[begin + replaced] : unknown;
    m_entries.remove(begin, replaced);
    m_entries.insert(begin, end - begin, Entry());
    forget(begin, end);
    for (QTextBlock block = first; block.isValid() && block.blockNumber() < end; block = block.next())
        block.clearLayout();
    if (!hasPage())
        return;
    // An edit of a few lines lays them out at once, as the standard layout does, so that the
    // caret's place and the height are right before the view scrolls to it; a longer one waits
    // until it is shown.
    constexpr qsizetype measuredAtOnce = 32;
    const bool small = end - begin <= measuredAtOnce;
    if (small) {
        for (QTextBlock block = first; block.isValid() && block.blockNumber() < end; block = block.next())
            measure(block);
    }
    const Fixed newEnd = top(end);
    const bool moved = oldEnd == unknown || newEnd != oldEnd;
    Q_EMIT update(
        QRectF(0, toReal(top(begin)), qreal(INT_MAX), moved ? qreal(INT_MAX) : toReal(newEnd - top(begin))));
    if (moved)
        reportSize();
}

void NoteTextLayout::reportSize() const
{
    // As the standard layout, within the change: the view's scroll range holds the new text at
    // once, before it scrolls to the caret.
    const QSizeF size = documentSize();
    if (toFixed(size.height()) != m_reportedHeight) {
        m_reportedHeight = toFixed(size.height());
        Q_EMIT const_cast<NoteTextLayout *>(this)->documentSizeChanged(size);
    }
}

QSizeF NoteTextLayout::documentSize() const
{
    if (!hasPage())
        return {};
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const Fixed bottom = toFixed(frame.bottomMargin() + frame.border() + frame.padding());
    return QSizeF(m_width, toReal(top(m_entries.size()) + bottom));
}

QRectF NoteTextLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF NoteTextLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!hasPage() || !block.isValid() || !block.isVisible())
        return {};
    place(block);
    const QTextLayout *layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

qreal NoteTextLayout::prepare(qreal top, qreal bottom, qreal margin)
{
    if (!hasPage() || m_entries.isEmpty())
        return 0;
    const qsizetype anchor = indexAt(toFixed(top));
    const Fixed anchorTop = this->top(anchor);
    const Fixed reach = toFixed(bottom + margin);
    qsizetype index = indexAt(toFixed(top - margin));
    for (QTextBlock block = document()->findBlockByNumber(int(index)); block.isValid();
         block = block.next()) {
        if (index > anchor && this->top(index) - (this->top(anchor) - anchorTop) > reach)
            break;
        measure(block);
        ++index;
    }
    const Fixed moved = this->top(anchor) - anchorTop;
    reportSize();
    return toReal(moved);
}

void NoteTextLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (!hasPage())
        return;
    const QRectF clip = context.clip;
    // A line's text may reach a little beyond its room: the block above the clip is drawn too.
    const qsizetype first = clip.isValid() ? std::max<qsizetype>(indexAt(toFixed(clip.top())) - 1, 0) : 0;
    qsizetype index = first;
    for (QTextBlock block = document()->findBlockByNumber(int(first)); block.isValid();
         block = block.next(), ++index) {
        if (clip.isValid() && index > first + 1 && toReal(top(index - 1)) > clip.bottom())
            break;
        place(block);
        QTextLayout *layout = block.layout();
        QRectF drawn = layout->boundingRect();
        drawn.translate(layout->position());
        if (!block.isVisible()
            || (clip.isValid() && (drawn.bottom() < clip.y() || drawn.top() > clip.bottom())))
            continue;
        const QTextBlockFormat format = block.blockFormat();
        if (const QBrush background = format.background(); background != Qt::NoBrush)
            painter->fillRect(drawn, background);
        const int start = block.position();
        const int length = block.length();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection &range : context.selections) {
            const int selectionStart = range.cursor.selectionStart() - start;
            const int selectionEnd = range.cursor.selectionEnd() - start;
            if (selectionStart < length && selectionEnd > 0 && selectionEnd > selectionStart) {
                selections.append({selectionStart, selectionEnd - selectionStart, range.format});
            } else if (!range.cursor.hasSelection()
                && range.format.hasProperty(QTextFormat::FullWidthSelection)
                && block.contains(range.cursor.position())) {
                // A full width selection needs only a position to name its line.
                const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
                QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
                if (whole.start + whole.length == length - 1)
                    ++whole.length; // with the line break
                selections.append(whole);
            }
        }
        const QPen pen = painter->pen();
        painter->setPen(context.palette.color(QPalette::Text));
        layout->draw(painter, QPointF(), selections, clip);
        if ((context.cursorPosition >= start && context.cursorPosition < start + length)
            || (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())) {
            const int caret = context.cursorPosition < -1
                ? layout->preeditAreaPosition() - (context.cursorPosition + 2)
                : context.cursorPosition - start;
            layout->drawCursor(painter, QPointF(), caret, m_cursorWidth);
        }
        painter->setPen(pen);
    }
}

int NoteTextLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (!hasPage() || m_entries.isEmpty())
        return -1;
    // As the standard layout: the block whose text holds the point's height is hit; a point
    // between two blocks' texts goes to the start of the lower one, above the first to its start.
    const qsizetype at = indexAt(toFixed(point.y()));
    const qsizetype first = std::max<qsizetype>(at - 1, 0);
    QTextBlock block = document()->findBlockByNumber(int(first));
    int position = block.position();
    bool exact = false;
    const QTextLayout *hit = nullptr;
    for (qsizetype index = first; block.isValid() && index <= at + 1; block = block.next(), ++index) {
        place(block);
        const QTextLayout *layout = block.layout();
        QRectF text = layout->boundingRect();
        text.translate(layout->position());
        if (point.y() < text.top())
            continue;
        if (point.y() > text.bottom()) {
            position = std::max(position, block.position() + block.length());
            continue;
        }
        const QPointF inside = point - layout->position();
        int offset = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF rect = line.naturalTextRect();
            if (rect.top() > inside.y()) {
                offset = std::min(offset, line.textStart());
            } else if (rect.bottom() <= inside.y()) {
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                exact = rect.left() <= inside.x() && rect.right() >= inside.x();
                offset = line.xToCursor(inside.x(),
                    accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                             : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        position = block.position() + offset;
        hit = layout;
        break;
    }
    if (accuracy == Qt::ExactHit && !exact)
        return -1;
    int last = document()->rootFrame()->lastPosition();
    if (hit && !hit->preeditAreaText().isEmpty())
        last += int(hit->preeditAreaText().size());
    return std::clamp(position, 0, last);
}
