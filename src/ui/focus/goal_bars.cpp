/*
 * Draws the day's goal as a row of equal bars, dividing its width anew at each paint and taking
 * the colours from the theme in scope.
 */
#include "ui/focus/goal_bars.h"

#include "ui/design/theme_scope.h"

#include <QPainter>

GoalBars::GoalBars(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GoalBars::setBars(const QList<FocusStats::Bar> &bars)
{
    if (bars == m_bars)
        return;
    m_bars = bars;
    update();
}

void GoalBars::paintEvent(QPaintEvent *)
{
    // An empty list would make the width below a division by zero.
    if (m_bars.isEmpty())
        return;
    const Theme t = ThemeScope::of(this);
    QPainter p(this);
    const qsizetype n = m_bars.size();
    // With 8 bars in 316 pixels each is (316 - 28) / 8 = 36 wide, and the last runs from 280 to
    // 316.
    const double width = (this->width() - spacing * double(n - 1)) / n;
    for (qsizetype i = 0; i < n; ++i) {
        QColor color = t.line;
        if (m_bars[i] == FocusStats::Bar::done)
            color = t.accent;
        else if (m_bars[i] == FocusStats::Bar::underWay) {
            color = t.accent;
            color.setAlphaF(0.4f);
        }
        p.fillRect(QRectF(i * (width + spacing), 0, width, barHeight), color);
    }
}
