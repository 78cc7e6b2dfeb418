/*
 * Shows notes as rows of a wrapped title over a one-line excerpt, in a list that grows to its full
 * height instead of scrolling. The model keeps, for each note, the lines, counts and excerpt it
 * has worked out; the delegate paints and measures from these, and the list reports their sum as
 * its height for a width. An excerpt is read only when its row is painted, so until then the row
 * is measured as if it had one. Changes in the store drop just the results they touch, and
 * heightsChanged makes the list lay itself out again.
 */
#include "ui/calendar/day_note_list.h"

#include "core/notes/note_text.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "ui/design/design_font.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSet>
#include <QStyledItemDelegate>
#include <cmath>
#include <utility>

namespace {

qreal lineSpacing(const QFont &font)
{
    return QFontMetricsF(font).lineSpacing();
}

// The height of `lines` lines `spacing` apart, one at least, as a wrapped label takes them.
int linesHeight(qreal spacing, qsizetype lines)
{
    return int(std::ceil(spacing * std::max<qsizetype>(lines, 1)));
}

} // namespace

DayNoteRows::DayNoteRows(ModelContext *context, QObject *parent)
    : DiffingListModel(parent)
    , m_titleFont(DesignFont::body(13))
    , m_excerptFont(DesignFont::body(11))
    , m_titleSpacing(lineSpacing(m_titleFont))
    , m_excerptHeight(excerptGap + linesHeight(lineSpacing(m_excerptFont), 1))
{
    // Without a context the rows still show, but later changes to the notes are not followed.
    if (context)
        connect(context, &ModelContext::changed, this, &DayNoteRows::onChanged);
}

// Compares the notes by pointer and order, so handing in the same list again costs nothing. Going
// from A, B to B, C keeps what B has worked out, holds A, B and C while the view is told of the
// change, and drops A at the end.
void DayNoteRows::setNotes(const QList<Note *> &notes)
{
    if (notes == m_notes)
        return;
    m_notes = notes;
    QList<QUuid> keys;
    keys.reserve(notes.size());
    for (Note *note : notes) {
        keys.append(note->uid());
        // A row keeps what it worked out while it shows the same note. While the keys change a
        // view may ask about a row on its way out: it stays until they have.
        if (const auto was = m_rows.constFind(keys.last()); was == m_rows.cend() || was->note != note)
            m_rows.emplace(keys.last(), note);
    }
    // A width of -1 marks an empty slot. The totals go before the rows change, since the list may
    // ask for heights as soon as it hears of it.
    m_totals.fill({-1, 0});
    if (keys != m_keys)
        applyRows(m_keys, keys);
    // Each key has its row by now, so equal sizes mean there is nothing left over to drop.
    if (m_rows.size() == m_keys.size())
        return;
    const QSet<QUuid> shown(m_keys.cbegin(), m_keys.cend());
    m_rows.removeIf([&shown](const QHash<QUuid, Row>::iterator &row) { return !shown.contains(row.key()); });
}

int DayNoteRows::titleHeight(qsizetype lines) const
{
    return linesHeight(m_titleSpacing, lines);
}

int DayNoteRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_keys.size());
}

QVariant DayNoteRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return at(index.row()).note->displayTitle();
    default:
        return {};
    }
}

// Keeps the lines of one width per row. The returned reference points into that row, so a call
// with another width rewrites what it refers to.
const QStringList &DayNoteRows::titleLines(int row, int width)
{
    Row &shown = at(row);
    if (shown.linesWidth != width) {
        shown.linesWidth = width;
        ++m_notesRead;
        shown.lines = WrappedText::lines(m_titleFont, shown.note->displayTitle(), width, 0);
    }
    return shown.lines;
}

const QString &DayNoteRows::excerptLine(int row, int width)
{
    Row &shown = at(row);
    if (!shown.excerpt) {
        ++m_notesRead;
        shown.excerpt = NoteText::excerpt(shown.note->content());
        // The row was measured with room for an excerpt and turns out to have none. The stored
        // totals are therefore too tall, and the list must be told.
        if (shown.excerpt->isEmpty()) {
            m_totals.fill({-1, 0});
            announceHeights();
        }
    }
    // The excerpt's text is kept apart from the line cut from it, so a new width wraps again
    // without reading the note again.
    if (shown.excerptWidth != width) {
        shown.excerptWidth = width;
        shown.excerptLine = shown.excerpt->isEmpty()
            ? QString()
            : WrappedText::lines(m_excerptFont, *shown.excerpt, width, 1).value(0);
    }
    return shown.excerptLine;
}

// Counts lines without replacing those kept for painting: a layout trying out other widths would
// otherwise force each row to wrap again at its next paint.
int DayNoteRows::titleLineCount(int row, int width)
{
    Row &shown = at(row);
    if (shown.linesWidth == width)
        return int(shown.lines.size());
    for (const auto &[countWidth, count] : shown.lineCounts) {
        if (countWidth == width)
            return count;
    }
    ++m_notesRead;
    const int count = int(WrappedText::lines(m_titleFont, shown.note->displayTitle(), width, 0).size());
    // Takes the next slot and moves on, returning to the first after the last, so the oldest count
    // is overwritten. With two slots the order is 0, 1, 0.
    shown.lineCounts[std::exchange(shown.nextCount, (shown.nextCount + 1) % shown.lineCounts.size())]
        = {width, count};
    return count;
}

// An excerpt not read yet counts as present; only one known to be empty is left out. With a title
// of 35, an excerpt part of 18 and a gap of 8, a row takes 61 and the last one 53, as no gap
// follows it.
int DayNoteRows::rowHeight(int row, int width)
{
    int height = titleHeight(titleLineCount(row, width));
    if (const std::optional<QString> &excerpt = at(row).excerpt; !excerpt || !excerpt->isEmpty())
        height += m_excerptHeight;
    return row + 1 < rowCount() ? height + rowGap : height;
}

int DayNoteRows::totalHeight(int width)
{
    // A layout asks again and again, with and without the panel's scroll bar.
    for (const auto &[totalWidth, total] : m_totals) {
        if (totalWidth == width)
            return total;
    }
    // Whatever changes a row's height must clear the stored totals, or the list keeps its old
    // size.
    int total = 0;
    for (int row = 0; row < rowCount(); ++row)
        total += rowHeight(row, width);
    m_totals[std::exchange(m_nextTotal, (m_nextTotal + 1) % m_totals.size())] = {width, total};
    return total;
}

void DayNoteRows::onChanged(PersistentModel *record, int property)
{
    using P = Note::Property;
    const auto *note = dynamic_cast<const Note *>(record);
    if (!note || m_keys.isEmpty())
        return;
    // The daily flag and the date count as title changes, because the displayed title can depend
    // on them.
    const bool title = P(property) == P::title || P(property) == P::isDaily || P(property) == P::date;
    if (!title && P(property) != P::content)
        return;
    const int row = int(m_keys.indexOf(note->uid()));
    // A different object under the same id is not the note shown here, so its changes are ignored.
    if (row < 0 || at(row).note != note)
        return;
    m_totals.fill({-1, 0});
    Row &changed = at(row);
    if (title) {
        // A fresh row forgets the lines and counts of the old title; the excerpt is carried over
        // so the content need not be read again.
        Row retitled(changed.note);
        retitled.excerpt = changed.excerpt;
        changed = std::move(retitled);
    } else {
        // The title's lines stay valid. Resetting the width as well makes the next paint cut a new
        // line even at the same width.
        changed.excerpt.reset();
        changed.excerptWidth = -1;
    }
    Q_EMIT dataChanged(index(row), index(row));
    Q_EMIT heightsChanged();
}

// Called while a row is being painted, so the signal waits for the event loop instead of changing
// the layout in mid-paint. The flag merges calls: five rows found without an excerpt in one paint
// give one signal.
void DayNoteRows::announceHeights()
{
    if (std::exchange(m_heightsAnnounced, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so that a finding made while it is handled can be
            // announced again.
            m_heightsAnnounced = false;
            Q_EMIT heightsChanged();
        },
        Qt::QueuedConnection);
}

namespace {

// Paints a note's row as a title over its excerpt, muted and on one line; the current row, while
// the list has the keyboard focus, on the colour of a selected row.
class DayNoteDelegate : public QStyledItemDelegate
{
public:
    DayNoteDelegate(DayNoteRows *rows, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_rows(rows)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const int width = option.rect.width();
        const Theme theme = ThemeScope::of(option.widget);
        painter->save();
        if (option.state & QStyle::State_HasFocus) {
            // The row's rectangle includes the gap to the next row, which the highlight must leave
            // free.
            const int gap = row + 1 < m_rows->rowCount() ? DayNoteRows::rowGap : 0;
            painter->setRenderHint(QPainter::Antialiasing);
            Squircle::fill(*painter, option.rect.adjusted(0, 0, 0, -gap), 4, theme.sel);
        }
        const QFont &title = m_rows->titleFont();
        const qreal titleSpacing = lineSpacing(title);
        painter->setFont(title);
        painter->setPen(theme.text);
        qreal y = option.rect.top();
        for (const QString &line : m_rows->titleLines(row, width)) {
            DesignFont::drawLine(*painter, QRectF(option.rect.left(), y, width, titleSpacing), line);
            y += titleSpacing;
        }
        if (const QString &excerpt = m_rows->excerptLine(row, width); !excerpt.isEmpty()) {
            const QFont &font = m_rows->excerptFont();
            painter->setFont(font);
            painter->setPen(theme.muted);
            DesignFont::drawLine(*painter,
                QRectF(option.rect.left(),
                    option.rect.top() + m_rows->titleHeight(m_rows->titleLines(row, width).size())
                        + DayNoteRows::excerptGap,
                    width, lineSpacing(font)),
                excerpt);
        }
        painter->restore();
    }

    // As wide as the viewport: a list that does not wrap makes its rows so.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The height must be measured at the width the row is painted with, or the title wraps
        // differently from the room it gets.
        const auto *view = qobject_cast<const QListView *>(option.widget);
        return {1, m_rows->rowHeight(index.row(), view ? view->viewport()->width() : option.rect.width())};
    }

private:
    DayNoteRows *m_rows;
};

} // namespace

DayNoteList::DayNoteList(ModelContext *context, QWidget *parent)
    : QListView(parent)
    , m_rows(new DayNoteRows(context, this))
{
    setModel(m_rows);
    setItemDelegate(new DayNoteDelegate(m_rows, this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    // The list is given the height of all its rows, so it has nothing to scroll itself.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without this flag a layout would not ask heightForWidth() and the list would not grow when
    // titles wrap.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The list takes the keyboard by Tab only, so a click opens a note without moving the focus
    // here.
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    const auto open = [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT noteOpened(m_rows->note(index.row()));
    };
    connect(this, &QAbstractItemView::clicked, this, open);
    connect(this, &QAbstractItemView::activated, this, open);
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, &DayNoteList::relayout);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, &DayNoteList::relayout);
    connect(m_rows, &QAbstractItemModel::rowsMoved, this, &DayNoteList::relayout);
    connect(m_rows, &DayNoteRows::heightsChanged, this, &DayNoteList::relayout);
}

void DayNoteList::setNotes(const QList<Note *> &notes)
{
    m_rows->setNotes(notes);
    // An empty list is hidden, so a layout leaves no room for it.
    setVisible(!notes.isEmpty());
}

int DayNoteList::heightForWidth(int width) const
{
    return m_rows->totalHeight(width);
}

QSize DayNoteList::sizeHint() const
{
    return {1, heightForWidth(width())};
}

QSize DayNoteList::minimumSizeHint() const
{
    // Replaces the scroll area's own minimum, which could hold a list of one short row taller than
    // that row.
    return {0, 0};
}

void DayNoteList::keyPressEvent(QKeyEvent *event)
{
    // Space opens the current note by the same signal as activation. With a modifier, or without a
    // current row, the key goes to the base class.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        Q_EMIT activated(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

void DayNoteList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // The titles wrap at the new width.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

// Both calls are needed: the first places the rows anew inside the list, the second makes the
// surrounding layout ask for the list's height again.
void DayNoteList::relayout()
{
    scheduleDelayedItemsLayout();
    updateGeometry();
}
