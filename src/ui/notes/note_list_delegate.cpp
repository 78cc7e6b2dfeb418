/*
 * Draws each row of the notes list and gives the one height they share. rowHeight and paint use
 * the same constants and fonts, so a change to the space in one needs the same change in the
 * other. Painting works inwards from both ends of the header: the marks push the left edge right,
 * the day pulls the right edge left, and the title gets what remains. The selection and the open
 * note are read while painting and nothing is kept, so a change in either shows only once the view
 * repaints the row.
 */
#include "ui/notes/note_list_delegate.h"

#include "core/notes/note_text.h"
#include "core/store/fmt.h"
#include "core/store/note.h"
#include "core/store/record_list_model.h"
#include "ui/design/design_font.h"
#include "ui/design/row_background.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/note_list_selection.h"
#include "ui/state/app_state.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 10;
constexpr int lineGap = 3;
constexpr int itemGap = 6;
constexpr int markSize = 15;

QFont titleFont()
{
    return DesignFont::body(13, QFont::Medium);
}

QFont excerptFont()
{
    return DesignFont::body(12);
}

// The pick mark: a ring in `muted`, or a filled `accent` disc with a tick when picked.
void paintMark(QPainter &p, const QRectF &box, bool picked, const Theme &theme)
{
    // Saving and restoring keeps the antialiasing, pen and brush of the mark out of the rest of
    // the row.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the ring's stroke, half of whose 1.3 px width falls outside the
    // ellipse. A 15 px box gives a 13 px disc.
    const QRectF disc = box.adjusted(1, 1, -1, -1);
    if (!picked) {
        p.setPen(QPen(theme.muted, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(disc);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.accent);
        p.drawEllipse(disc);
        QPainterPath tick;
        // The tick's points are fractions of the disc, so it scales with the mark. On a 13 px disc
        // it starts 3.64 px from the left and 6.76 px from the top.
        tick.moveTo(disc.left() + disc.width() * 0.28, disc.top() + disc.height() * 0.52);
        tick.lineTo(disc.left() + disc.width() * 0.44, disc.top() + disc.height() * 0.68);
        tick.lineTo(disc.left() + disc.width() * 0.73, disc.top() + disc.height() * 0.36);
        p.setPen(QPen(theme.bg, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
    p.restore();
}

} // namespace

NoteListDelegate::NoteListDelegate(AppState *state, NoteListSelection *selection, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_state(state)
    , m_selection(selection)
{ }

QString NoteListDelegate::excerpt(const Note &note)
{
    const QString text = NoteText::excerpt(note.content());
    if (!text.isEmpty())
        return text;
    // Pages are asked before the drawing, so a note without text that has both reads "PDF".
    if (note.hasPages())
        return u"PDF"_s;
    if (note.hasDrawing())
        return u"손글씨"_s;
    return u"내용 없음"_s;
}

int NoteListDelegate::rowHeight()
{
    // The mark counts even outside selection mode, so rows keep their height when the mode starts.
    // The last 1 is the hairline: lines of 18 and 16 px give 10 + 18 + 3 + 16 + 10 + 1 = 58.
    const int title = std::max(DesignFont::lineHeight(titleFont()), markSize);
    return verticalPadding + title + lineGap + DesignFont::lineHeight(excerptFont()) + verticalPadding + 1;
}

bool NoteListDelegate::isHighlighted(const Note &note) const
{
    // While picking, the open note gets no highlight of its own. Both pointers turn null when
    // their object is destroyed, and then the test is skipped.
    if (m_selection && m_selection->isSelecting())
        return m_selection->isPicked(note.uid());
    return m_state && m_state->selectedNoteID() == note.uid();
}

QSize NoteListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), rowHeight());
}

void NoteListDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast gives null when the index carries no record or one that is not a note, and the row
    // is then left unpainted.
    const auto *note
        = dynamic_cast<const Note *>(index.data(RecordListModel::recordRole).value<PersistentModel *>());
    if (!note)
        return;
    const Theme theme = ThemeScope::of(option.widget);
    QPainter &p = *painter;
    p.save();
    const QRect row = option.rect;
    const bool hovering = option.state.testFlag(QStyle::State_MouseOver);
    if (const std::optional<QColor> fill = RowBackground::color(theme, isHighlighted(*note), hovering))
        p.fillRect(row.adjusted(0, 0, 0, -1), *fill);
    // QRect's bottom() is the last pixel row inside the rectangle. In a row 58 px high at 0 the
    // fill covers 0 to 56 and the hairline takes 57.
    p.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), theme.line);

    const QFont title = titleFont();
    const int titleLine = std::max(DesignFont::lineHeight(title), markSize);
    const QRect header(row.left() + horizontalPadding, row.top() + verticalPadding,
        row.width() - 2 * horizontalPadding, titleLine);
    int left = header.left();
    // right() is the last pixel inside, so 1 is added to get the edge just past it. A row 300 px
    // wide at 0 gives left 14 and right 286.
    int right = header.right() + 1;

    if (m_selection && m_selection->isSelecting()) {
        // A QRect's centre names a pixel, whose middle lies half a pixel further on. In a header
        // 19 px high at 10 the centre is 19, and the mark runs from 12 to 27.
        paintMark(p, QRectF(left, header.center().y() - markSize / 2.0 + 0.5, markSize, markSize),
            m_selection->isPicked(note->uid()), theme);
        left += markSize + itemGap;
    }
    if (note->isPinned()) {
        const QFont dot = DesignFont::mono(8);
        p.setFont(dot);
        p.setPen(theme.accent);
        const int width = DesignFont::textWidth(dot, u"●"_s);
        p.drawText(
            QRect(left, header.top(), width, header.height()), Qt::AlignLeft | Qt::AlignVCenter, u"●"_s);
        left += width + itemGap;
    }
    const QFont small = DesignFont::mono(10);
    const QString day = Fmt::mmdd(note->date());
    const int dayWidth = DesignFont::textWidth(small, day);
    p.setFont(small);
    p.setPen(theme.muted);
    p.drawText(QRect(right - dayWidth, header.top(), dayWidth, header.height()),
        Qt::AlignRight | Qt::AlignVCenter, day);
    right -= dayWidth + itemGap;

    const bool handwriting = note->hasDrawing() || note->hasPages();
    const int penWidth = handwriting ? DesignFont::textWidth(small, u"✎"_s) : 0;
    const QFontMetrics titleMetrics(title);
    // The pen mark's room is taken off before the title is elided. With left 14, right 250 and a
    // mark 8 px wide, the title may use 250 - 14 - 14 = 222 px. The floor of 0 keeps a very narrow
    // row from giving a negative width.
    const int titleRoom = std::max(0, right - left - (handwriting ? penWidth + itemGap : 0));
    const QString shown
        = titleMetrics.elidedText(note->displayTitle().section(u'\n', 0, 0), Qt::ElideRight, titleRoom);
    p.setFont(title);
    p.setPen(theme.text);
    p.drawText(
        QRect(left, header.top(), titleRoom, header.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (handwriting) {
        // The mark follows the end of the shown title, not the right edge. A title that fills its
        // 222 px puts it at 242, so it ends at 250, still left of the day.
        const int at = left + titleMetrics.horizontalAdvance(shown) + itemGap;
        p.setFont(small);
        p.setPen(theme.muted);
        p.drawText(
            QRect(at, header.top(), penWidth, header.height()), Qt::AlignLeft | Qt::AlignVCenter, u"✎"_s);
    }

    const QFont second = excerptFont();
    const QRect line(
        header.left(), header.bottom() + 1 + lineGap, header.width(), DesignFont::lineHeight(second));
    p.setFont(second);
    p.setPen(theme.muted);
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(second).elidedText(excerpt(*note), Qt::ElideRight, line.width()));
    p.restore();
}
