/*
 * Paints a square check box and animates its tick, while the checked state stays in the owner's
 * hands. A click changes nothing by itself, because nextCheckState() is empty. When the owner
 * calls setChecked(), toggled() reaches onToggled(), which runs m_tick forward or backward, and
 * each new value asks for a repaint. paintEvent() turns the running animation or the settled state
 * into a progress from 0 to 1 and passes it to the static paint(), which needs no widget.
 */
#include "ui/design/mono_checkbox.h"

#include "ui/design/color_mix.h"
#include "ui/design/focus_ring.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr int tickMs = 120;

} // namespace

MonoCheckbox::MonoCheckbox(qreal boxSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_boxSize(boxSize)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_tick.setDuration(tickMs);
    m_tick.setEasingCurve(QEasingCurve::OutQuad);
    m_tick.setStartValue(0.0);
    m_tick.setEndValue(1.0);
    connect(&m_tick, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::toggled, this, &MonoCheckbox::onToggled);
}

void MonoCheckbox::setBoxSize(qreal boxSize)
{
    m_boxSize = boxSize;
    updateGeometry();
    update();
}

void MonoCheckbox::setEmphasized(bool emphasized)
{
    m_emphasized = emphasized;
    update();
}

qreal MonoCheckbox::cornerRadius(qreal boxSize)
{
    return boxSize > 13 ? 3 : 2;
}

qreal MonoCheckbox::checkmarkSize(qreal boxSize)
{
    return boxSize * 0.6;
}

QSize MonoCheckbox::sizeHint() const
{
    // Rounded up so that a fractional box still fits: a box of 14.5 gets a widget of 15, and
    // paintEvent() centres it with 0.25 to spare on each side.
    const int side = static_cast<int>(std::ceil(m_boxSize));
    return {side, side};
}

void MonoCheckbox::paint(
    QPainter &painter, const QRectF &box, qreal ticked, bool emphasized, const Theme &theme)
{
    const qreal radius = cornerRadius(box.width());
    if (ticked > 0)
        Squircle::fill(painter, box, radius, ColorMix::mix(Qt::transparent, theme.muted, ticked));

    const QColor idleStroke = emphasized ? theme.text : theme.muted;
    const qreal idleWidth = emphasized ? 1.5 : 1.0;
    // The emphasis fades as the tick comes in: an emphasized outline is 1.5 wide when empty, 1.25
    // at half progress and 1.0 when ticked.
    Squircle::strokeInside(painter, box, radius, ColorMix::mix(idleStroke, theme.muted, ticked),
        idleWidth + (1.0 - idleWidth) * ticked);

    if (ticked <= 0)
        return;
    // The tick mark, drawn as a bold stroke inside a square of checkmarkSize().
    const qreal s = checkmarkSize(box.width());
    const QRectF mark(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
    QPainterPath path;
    path.moveTo(mark.left() + 0.08 * s, mark.top() + 0.54 * s);
    path.lineTo(mark.left() + 0.38 * s, mark.top() + 0.84 * s);
    path.lineTo(mark.left() + 0.92 * s, mark.top() + 0.20 * s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the opacity already set, so a disabled box at 0.35 draws its half-ticked
    // mark at 0.175.
    painter.setOpacity(painter.opacity() * ticked);
    painter.setPen(QPen(theme.bg, std::max(1.6, s * 0.18), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
}

void MonoCheckbox::nextCheckState()
{
    // The owner sets the new state.
}

void MonoCheckbox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Theme theme = ThemeScope::of(this);
    const QRectF box(
        QPointF((width() - m_boxSize) / 2, (height() - m_boxSize) / 2), QSizeF(m_boxSize, m_boxSize));
    // The animation's value counts only while it runs; otherwise a change made while hidden, which
    // skips the animation, would paint an old progress.
    const qreal ticked = m_tick.state() == QAbstractAnimation::Running ? m_tick.currentValue().toReal()
                                                                       : (isChecked() ? 1.0 : 0.0);
    if (!isEnabled())
        p.setOpacity(0.35);
    else if (ticked == 0 && (isDown() || underMouse()))
        Squircle::fill(p, box, cornerRadius(m_boxSize), isDown() ? theme.sel : theme.hover);
    else if (isDown())
        p.setOpacity(0.85);
    paint(p, box, ticked, m_emphasized, theme);
    if (FocusRing::shown(this))
        FocusRing::paint(p, box, cornerRadius(m_boxSize), theme);
}

void MonoCheckbox::onToggled(bool checked)
{
    // Once stopped, paintEvent() reads isChecked(), so the early return below still shows the new
    // state.
    m_tick.stop();
    // Off-screen changes (and first layout) need no animation.
    if (!isVisible()) {
        update();
        return;
    }
    m_tick.setDirection(checked ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_tick.start();
}
