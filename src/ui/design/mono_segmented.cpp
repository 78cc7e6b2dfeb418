/*
 * Draws a row of segments and turns clicks and keys into a new selected value. segmentRects()
 * works out the geometry afresh from the titles and fonts, and sizeHint(), segmentAt() and
 * paintEvent() all build on it, so what is drawn and what is hit agree. Clicks and keys end in
 * pick(), the one place that emits selectionChanged(), while setSelection() stays silent. The
 * selection is kept as a value, not an index, so it outlives setItems() and may match no item.
 */
#include "ui/design/mono_segmented.h"

#include "ui/design/design_font.h"
#include "ui/design/focus_ring.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int insetX = 10;
constexpr int insetY = 3;
constexpr qreal radius = 5;

} // namespace

MonoSegmented::MonoSegmented(const QList<Item> &items, QWidget *parent)
    : QWidget(parent)
    , m_items(items)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MonoSegmented::setItems(const QList<Item> &items)
{
    m_items = items;
    // Both are indices into the old list; kept, they could mark or pick a different item of the
    // new one.
    m_hovered = m_pressed = -1;
    updateGeometry();
    update();
}

void MonoSegmented::setSelection(const QVariant &value)
{
    if (value == m_selection)
        return;
    m_selection = value;
    update();
}

void MonoSegmented::setMono(bool mono)
{
    m_mono = mono;
    updateGeometry();
    update();
}

void MonoSegmented::setFontSize(double designSize)
{
    m_fontSize = designSize;
    updateGeometry();
    update();
}

void MonoSegmented::setActiveColor(ActiveColor activeColor)
{
    m_activeColor = std::move(activeColor);
    update();
}

QFont MonoSegmented::titleFont(bool selected) const
{
    // Monospaced titles have one weight whether selected or not.
    if (m_mono)
        return DesignFont::mono(m_fontSize - 1);
    return DesignFont::body(m_fontSize, selected ? QFont::Medium : QFont::Normal);
}

QList<QRect> MonoSegmented::segmentRects() const
{
    // Widths allow for either weight, so picking a segment never shifts its neighbours.
    const QFont regular = titleFont(false);
    const QFont medium = titleFont(true);
    const int h = std::max(DesignFont::lineHeight(regular), DesignFont::lineHeight(medium)) + 2 * insetY;
    QList<QRect> rects;
    int x = 0;
    for (const Item &item : m_items) {
        // With titles 30 and 32 wide in the two weights, the segment is 32 + 20 = 52 wide and
        // covers pixels 0 to 51; pixel 52 is the separator and the next segment starts at 53.
        const int w
            = std::max(DesignFont::textWidth(regular, item.title), DesignFont::textWidth(medium, item.title))
            + 2 * insetX;
        rects.append(QRect(x, 0, w, h));
        x += w + 1; // the separator
    }
    return rects;
}

QSize MonoSegmented::sizeHint() const
{
    const QList<QRect> rects = segmentRects();
    if (rects.isEmpty())
        return {0, DesignFont::lineHeight(titleFont(false)) + 2 * insetY};
    // QRect::right() is the last pixel inside, hence the 1; no separator follows the last segment.
    return {rects.last().right() + 1, rects.last().height()};
}

int MonoSegmented::segmentAt(const QPoint &pos) const
{
    const QList<QRect> rects = segmentRects();
    for (qsizetype i = 0; i < rects.size(); ++i) {
        // A click on a separator goes to the segment on its left.
        if (pos.x() >= rects[i].left() && pos.x() <= rects[i].right() + 1 && pos.y() >= 0
            && pos.y() < height())
            return static_cast<int>(i);
    }
    return -1;
}

int MonoSegmented::selectedIndex() const
{
    // With duplicate values the first match counts for the keyboard, though paintEvent()
    // highlights each item that equals the selection.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].value == m_selection)
            return static_cast<int>(i);
    return -1;
}

void MonoSegmented::pick(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // A copy, stored before the signal goes out, so a slot may replace the items or read
    // selection() and find the new value.
    const QVariant value = m_items[index].value;
    if (value == m_selection)
        return;
    m_selection = value;
    update();
    Q_EMIT selectionChanged(value);
}

void MonoSegmented::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme theme = ThemeScope::of(this);
    // Disabled, the picker still says what is chosen, legibly: the chosen segment turns to the pale
    // selection plate with ordinary text and the others to secondary text, with no fading.
    const bool enabled = isEnabled();
    // Taken from the size hint, not the widget's size, so the outline hugs the segments even if
    // the widget is given more room.
    const QRectF frame = QRectF(QPointF(0, 0), QSizeF(sizeHint()));
    const QList<QRect> rects = segmentRects();

    // Each plate is its segment cut to the middle of the outline's stroke (the frame's shape drawn
    // half a pixel in), so the selected end segment never shows past the outline's rounded corners.
    const QPainterPath outline = Squircle::path(frame.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5);
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const Item &item = m_items[i];
        const bool selected = item.value == m_selection;
        // The callback is asked about the selected segment alone, and an unset one is never
        // called.
        const std::optional<QColor> active
            = selected && m_activeColor ? m_activeColor(item.value) : std::nullopt;
        QColor plate = Qt::transparent;
        QColor title = enabled ? theme.text : theme.muted;
        if (selected && !enabled) {
            plate = theme.sel;
            title = theme.text;
        } else if (selected) {
            plate = active.value_or(theme.text);
            title = active ? QColor(Qt::white) : theme.bg;
        } else if (m_pressed == i) {
            plate = theme.sel;
        } else if (m_hovered == i && enabled) {
            plate = theme.hover;
        }
        if (plate.alpha() > 0) {
            QPainterPath segment;
            segment.addRect(QRectF(rects[i]));
            p.fillPath(outline.intersected(segment), plate);
        }
        p.setFont(titleFont(selected));
        p.setPen(title);
        p.drawText(rects[i], Qt::AlignCenter, item.title);
        // The separator lies in the pixel left free between two segments, so no plate covers it.
        if (i + 1 < rects.size())
            p.fillRect(QRect(rects[i].right() + 1, 0, 1, rects[i].height()), theme.line);
    }
    // Drawn after the plates and separators, so the outline stays unbroken where they meet it.
    Squircle::strokeInside(p, frame, radius, theme.line);
    if (FocusRing::shown(this))
        FocusRing::paint(p, frame, radius, theme);
}

void MonoSegmented::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = segmentAt(event->position().toPoint());
    update();
}

void MonoSegmented::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    // A press counts only if the button is released over the same segment; dragging away cancels
    // it.
    if (pressed >= 0 && segmentAt(event->position().toPoint()) == pressed)
        pick(pressed);
}

void MonoSegmented::mouseMoveEvent(QMouseEvent *event)
{
    const int hovered = segmentAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void MonoSegmented::leaveEvent(QEvent *event)
{
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void MonoSegmented::keyPressEvent(QKeyEvent *event)
{
    const int current = selectedIndex();
    const int last = static_cast<int>(m_items.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Left:
        // With nothing selected, Left and Right both pick the first segment. At either end the
        // index stays put and pick() returns without a signal. In an empty row `last` is -1, and
        // pick() rejects that as well as 0.
        pick(current < 0 ? 0 : std::max(0, current - 1));
        break;
    case Qt::Key_Right:
        pick(current < 0 ? 0 : std::min(last, current + 1));
        break;
    case Qt::Key_Home:
        pick(0);
        break;
    case Qt::Key_End:
        pick(last);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
