/*
 * Draws a two-state switch whose knob position comes from the checked state at rest and from an
 * animation while one runs. A flip reaches onToggled(), which plays the single 0 to 1 slide
 * forward or backward. Each new value asks for a repaint, where paintEvent() reads it and hands it
 * to the static paint(), which needs no widget of its own.
 */
#include "ui/design/mono_toggle.h"

#include "ui/design/color_mix.h"
#include "ui/design/focus_ring.h"
#include "ui/design/theme_scope.h"

#include <QPainter>

namespace {

constexpr int slideMs = 120;
constexpr qreal knobInset = 2;

} // namespace

MonoToggle::MonoToggle(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide.setDuration(slideMs);
    m_slide.setEasingCurve(QEasingCurve::OutQuad);
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(1.0);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::toggled, this, &MonoToggle::onToggled);
}

void MonoToggle::paint(QPainter &painter, const QRectF &track, qreal position, const Theme &theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorMix::mix(theme.line, theme.text, position));
    const qreal r = track.height() / 2;
    painter.drawRoundedRect(track, r, r);

    // For the 34 × 20 track the knob is 20 - 4 = 16 wide and travels 34 - 4 - 16 = 14, so its left
    // edge goes from 2 to 16, inset alike at both ends.
    const qreal knob = track.height() - 2 * knobInset;
    const qreal travel = track.width() - 2 * knobInset - knob;
    painter.setBrush(theme.bg);
    painter.drawEllipse(
        QRectF(track.left() + knobInset + travel * position, track.top() + knobInset, knob, knob));
    painter.restore();
}

void MonoToggle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const Theme theme = ThemeScope::of(this);
    const QRectF track(QPointF((width() - 34) / 2.0, (height() - 20) / 2.0), QSizeF(34, 20));
    // The slide's value counts only while it runs: a flip made while hidden leaves it stale.
    const qreal position = m_slide.state() == QAbstractAnimation::Running ? m_slide.currentValue().toReal()
                                                                          : (isChecked() ? 1.0 : 0.0);
    if (!isEnabled())
        p.setOpacity(0.35);
    else if (isDown())
        p.setOpacity(0.85);
    Theme shown = theme;
    // Under the pointer an off switch darkens a step towards `muted`.
    if (isEnabled() && underMouse() && !isDown())
        shown.line = ColorMix::mix(theme.line, theme.muted, 0.35);
    paint(p, track, position, shown);
    if (FocusRing::shown(this))
        FocusRing::paintCapsule(p, track, theme);
}

void MonoToggle::onToggled(bool on)
{
    m_slide.stop();
    if (!isVisible()) {
        update();
        return;
    }
    // Started from stopped, a forward run begins at 0 and a backward one at 1.
    m_slide.setDirection(on ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_slide.start();
}
