/*
 * Paints a rounded track with a proportional fill; a changed value schedules a repaint, which
 * works out the width afresh, so resizing needs no stored geometry.
 */
#include "ui/diet/diet_progress_bar.h"

#include "ui/design/theme_scope.h"

#include <QPainter>
#include <cmath>

DietProgressBar::DietProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DietProgressBar::setValue(double fraction, bool over)
{
    // Exact comparison skips needless repaints; NaN never equals itself, so it repaints each time.
    if (fraction == m_fraction && over == m_over)
        return;
    m_fraction = fraction;
    m_over = over;
    update();
}

int DietProgressBar::fillWidth() const
{
    // NaN counts as empty.
    const double share = std::isnan(m_fraction) ? 0 : std::clamp(m_fraction, 0.0, 1.0);
    // Rounds to whole pixels: 0.25 of 130 is 32.5, giving 33.
    return int(std::lround(share * width()));
}

void DietProgressBar::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    p.setBrush(theme.sel);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    const int fill = fillWidth();
    // An empty share leaves just the track.
    if (fill <= 0)
        return;
    p.setBrush(m_over ? theme.danger : theme.accent);
    p.drawRoundedRect(QRectF(0, 0, fill, height()), radius, radius);
}
