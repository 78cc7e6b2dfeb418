/*
 * Measures a note's headings into wrapped lines and top offsets for a given width, then paints
 * from those same figures. The height queries, the line query and painting all go through
 * layoutAt, so the height a parent layout reserves matches what is drawn at that width. Its small
 * cache is filled from const methods and holds only for the current font, so a font change empties
 * it.
 */
#include "ui/notes/note_outline.h"

#include "core/notes/note_side_panel_model.h"
#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

NoteOutline::NoteOutline(const QList<NoteText::Heading> &headings, QWidget *parent)
    : QWidget(parent)
    , m_headings(headings)
{
    setFont(DesignFont::body(13));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QStringList titles;
    titles.reserve(headings.size());
    for (const NoteText::Heading &heading : headings)
        titles.append(heading.title);
    setAccessibleName(u"Outline"_s);
    setAccessibleDescription(titles.join(u'\n'));
}

int NoteOutline::rowHeight(qsizetype lines) const
{
    // As a wrapped label of the font stands: its lines' heights with the leading between them.
    const QFontMetricsF metrics(font());
    const qsizetype n = std::max<qsizetype>(lines, 1);
    // Three lines take three heights and two leadings, rounded up so that the whole-pixel row is
    // never shorter than its text. paintEvent steps by height plus leading, and the two must
    // agree.
    return int(std::ceil(metrics.height() * qreal(n) + metrics.leading() * qreal(n - 1)));
}

const NoteOutline::Layout &NoteOutline::layoutAt(int width) const
{
    for (const Layout &layout : m_layouts) {
        if (layout.width == width)
            return layout;
    }
    // The slots are overwritten in turn, 0, 1, 2, then 0 again. The returned reference points into
    // a slot, so it holds only until later misses reuse that slot or the font changes.
    Layout &made = m_layouts[std::exchange(m_nextLayout, (m_nextLayout + 1) % m_layouts.size())];
    made.width = width;
    made.lines.clear();
    made.tops.clear();
    made.lines.reserve(m_headings.size());
    made.tops.reserve(m_headings.size());
    const QFont shownFont = font();
    int top = 0;
    for (const NoteText::Heading &heading : m_headings) {
        const int room = width - NoteSidePanelModel::headingIndent(heading.level);
        // Most titles fit on one line: their width is measured once, whatever the outline's width,
        // and only a title wider than the line is broken into lines.
        QStringList lines = DesignFont::textWidth(shownFont, heading.title) <= room
            ? QStringList{heading.title}
            : WrappedText::lines(shownFont, heading.title, room, 0);
        // Only the first heading has top 0, so the gap falls between headings and never above the
        // first.
        if (top > 0)
            top += rowGap;
        made.tops.append(top);
        top += rowHeight(lines.size());
        made.lines.append(std::move(lines));
    }
    made.height = top;
    return made;
}

QList<QStringList> NoteOutline::shownLines() const
{
    return layoutAt(width()).lines;
}

int NoteOutline::heightForWidth(int width) const
{
    return layoutAt(width).height;
}

QSize NoteOutline::sizeHint() const
{
    int widest = 0;
    for (const NoteText::Heading &heading : m_headings) {
        widest = std::max(widest,
            NoteSidePanelModel::headingIndent(heading.level) + DesignFont::textWidth(font(), heading.title));
    }
    // At this width every title fits its line, so the height is that of unwrapped rows.
    return {widest, heightForWidth(widest)};
}

QSize NoteOutline::minimumSizeHint() const
{
    return {0, m_headings.isEmpty() ? 0 : rowHeight(1)};
}

void NoteOutline::paintEvent(QPaintEvent *event)
{
    const Layout &layout = layoutAt(width());
    if (layout.tops.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(ThemeScope::of(this).text);
    const QFontMetricsF metrics(font());
    const qreal lineStep = metrics.height() + metrics.leading();
    const QRect dirty = event->rect();
    // Only the headings that reach into the region painted: the outline stands in a scrolling
    // panel, which asks for the part in view.
    qsizetype i
        = std::upper_bound(layout.tops.cbegin(), layout.tops.cend(), dirty.top()) - layout.tops.cbegin();
    // Step back to the last heading starting at or above the region, since its lower lines may
    // reach into it. With tops 0, 22 and 44 and a region from 30, upper_bound gives 2 and painting
    // starts at 1. The clamp covers a region starting above the first top.
    i = std::max<qsizetype>(i - 1, 0);
    for (; i < layout.tops.size() && layout.tops[i] <= dirty.bottom(); ++i) {
        const int indent = NoteSidePanelModel::headingIndent(m_headings[i].level);
        qreal y = layout.tops[i];
        for (const QString &line : layout.lines[i]) {
            DesignFont::drawLine(painter, QRectF(indent, y, width() - indent, metrics.height()), line);
            y += lineStep;
        }
    }
}

void NoteOutline::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Empty slots carry the minimum int as width, so the next query measures again;
        // updateGeometry then has the parent layout ask for the new sizes.
        m_layouts.fill({});
        updateGeometry();
    }
}
