/*
 * Draws a row of filter chips in one widget and turns mouse and keyboard input into signals. The
 * layout in m_chips gives the chip positions, which painting, hit testing and the size hint share.
 * Three positions are kept apart: the shown chip is looked up from m_shown, m_current is where the
 * keyboard stands, and m_pressed is the chip under an unfinished click. Choosing a chip emits
 * chosen() and leaves m_shown alone, so the plate moves when setShown() is called.
 */
#include "ui/tasks/filter_chip_strip.h"

#include "ui/design/design_font.h"
#include "ui/design/focus_ring.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace {

// The insets count on both sides: a label 40 wide makes a chip 40 + 2 * 10 = 60 wide.
constexpr int insetX = 10;
constexpr int insetY = 6;
constexpr qreal radius = 5;

QFont chipFont(bool selected)
{
    return DesignFont::body(12, selected ? QFont::Medium : QFont::Normal);
}

// Measuring, painting and the accessible name go through here, so a label with a line break is
// measured as the single line that is drawn.
QString oneLine(const QString &label)
{
    return QString(label).replace(u'\n', u' ');
}

} // namespace

// The height is measured once on an empty label, because it depends on the font and not on the
// text.
FilterChipStrip::FilterChipStrip(QWidget *parent)
    : QWidget(parent)
    , m_chips([](const QString &label) { return chipSize(label).width(); }, spacing)
    , m_chipHeight(chipSize(QString()).height())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab brings the focus here and a click does not, which is why mouseReleaseEvent() asks
    // hasFocus() before moving the keyboard chip.
    setFocusPolicy(Qt::TabFocus);
}

QSize FilterChipStrip::chipSize(const QString &label)
{
    // Measured in the selected weight even for a plain chip, so a chip keeps its width when the
    // selection moves and setShown() can repaint two chips without a new layout.
    const QFont f = chipFont(true);
    return {DesignFont::textWidth(f, oneLine(label)) + 2 * insetX, DesignFont::lineHeight(f) + 2 * insetY};
}

void FilterChipStrip::paintChip(
    QPainter &p, const QRect &rect, const QString &label, bool selected, bool muted, const Theme &theme)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (selected)
        Squircle::fill(p, rect, radius, theme.text);
    else
        Squircle::strokeInside(p, rect, radius, theme.line);
    p.setFont(chipFont(selected));
    p.setPen(selected ? theme.bg : muted ? theme.muted : theme.text);
    p.drawText(rect, Qt::AlignCenter, oneLine(label));
}

void FilterChipStrip::setItems(
    const QList<TaskSidebarModel::Item> &smart, const QList<TaskSidebarModel::Item> &projects)
{
    // Copied before set() replaces the items, since m_current may then point at another chip or
    // past the end.
    const TaskFilter current = m_current >= 0 ? m_chips.item(m_current).filter : TaskFilter();
    if (!m_chips.set(smart, projects))
        return;
    // The keyboard stays on its chip wherever it went, or on the shown list's if it is gone.
    if (m_current >= 0) {
        const int kept = m_chips.indexOf(current);
        // With neither the old chip nor a shown one, max(0, -1) gives 0; on an empty strip the min
        // with count - 1 turns that into -1, no chip.
        m_current = kept >= 0 ? kept : std::min(std::max(0, shownIndex()), m_chips.count() - 1);
    }
    // A press begun on the old items is dropped, or its release could choose whatever now has that
    // index.
    m_pressed = -1;
    updateGeometry();
    update();
}

void FilterChipStrip::setShown(const TaskFilter &filter)
{
    if (filter == m_shown)
        return;
    // The old index has to be found before m_shown changes; repaintChip() ignores the -1 of a
    // filter without a chip.
    const int was = shownIndex();
    m_shown = filter;
    repaintChip(was);
    repaintChip(shownIndex());
}

QRect FilterChipStrip::chipRect(int index) const
{
    return {m_chips.left(index), 0, m_chips.width(index), m_chipHeight};
}

QSize FilterChipStrip::sizeHint() const
{
    return {m_chips.totalWidth(), m_chipHeight};
}

QSize FilterChipStrip::minimumSizeHint() const
{
    return sizeHint();
}

void FilterChipStrip::repaintChip(int index)
{
    if (index >= 0 && index < m_chips.count())
        update(chipRect(index));
}

void FilterChipStrip::setCurrent(int index)
{
    if (m_chips.count() == 0)
        return;
    // Left on the first chip and Right on the last stay put. The empty strip has returned above,
    // as clamp needs an upper bound not below 0.
    index = std::clamp(index, 0, m_chips.count() - 1);
    repaintChip(std::exchange(m_current, index));
    repaintChip(m_current);
    // A screen reader reads the row as the chip the keyboard is on.
    setAccessibleName(oneLine(m_chips.item(m_current).label));
    Q_EMIT currentMoved(chipRect(m_current));
}

void FilterChipStrip::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const Theme theme = ThemeScope::of(this);
    const int shown = shownIndex();
    const bool ring = FocusRing::shown(this);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to pass an exclusive
    // end.
    const auto [first, end] = m_chips.range(event->rect().left(), event->rect().right() + 1);
    for (int i = first; i < end; ++i) {
        const QRect rect = chipRect(i);
        const TaskSidebarModel::Item &item = m_chips.item(i);
        paintChip(p, rect, item.label, i == shown, false, theme);
        if (ring && i == m_current)
            FocusRing::paint(p, rect, radius, theme);
    }
}

void FilterChipStrip::mousePressEvent(QMouseEvent *event)
{
    // A press of another button stores -1, which also cancels a left press still held.
    m_pressed = event->button() == Qt::LeftButton ? m_chips.indexAt(event->position().toPoint().x()) : -1;
    event->accept();
}

void FilterChipStrip::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release on the same chip, as on a button.
    const int pressed = std::exchange(m_pressed, -1);
    // indexAt() looks at x alone, so the rect() test rejects a release above or below the strip.
    if (event->button() != Qt::LeftButton || pressed < 0 || !rect().contains(event->position().toPoint())
        || m_chips.indexAt(event->position().toPoint().x()) != pressed)
        return;
    if (hasFocus())
        setCurrent(pressed);
    Q_EMIT chosen(m_chips.item(pressed).filter);
}

void FilterChipStrip::contextMenuEvent(QContextMenuEvent *event)
{
    // From the menu key, the menu of the chip the keyboard is on, under it.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    const int index = keyboard ? m_current : m_chips.indexAt(event->pos().x());
    // Smart lists have no menu, and the index is -1 while no chip is current.
    if (index < 0 || index >= m_chips.count() || m_chips.item(index).filter.kind != TaskFilter::Kind::project)
        return;
    Q_EMIT menuRequested(m_chips.item(index).filter,
        keyboard ? mapToGlobal(chipRect(index).bottomLeft()) : event->globalPos());
}

void FilterChipStrip::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrent(m_current - 1);
        break;
    case Qt::Key_Right:
        setCurrent(m_current + 1);
        break;
    case Qt::Key_Home:
        setCurrent(0);
        break;
    case Qt::Key_End:
        setCurrent(m_chips.count() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_current >= 0 && m_current < m_chips.count())
            Q_EMIT chosen(m_chips.item(m_current).filter);
        break;
    default:
        // Other keys go to the base class and skip accept() below, so they can travel on to the
        // parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void FilterChipStrip::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The keyboard comes in on the shown list's chip.
    setCurrent(std::max(0, shownIndex()));
}

void FilterChipStrip::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Takes the ring off. m_current keeps its chip, but the next focus-in starts from the shown
    // list again.
    repaintChip(m_current);
}
