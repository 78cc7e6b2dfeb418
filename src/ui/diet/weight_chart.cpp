/*
 * Turns a profile and its weight records into a series in data units and paints that. setData()
 * stores the series and asks for a repaint; each paint lays it out afresh through chartGeometry()
 * at the present size, so a resize leaves no stale layout. The record pointers are not held once
 * setData() returns.
 */
#include "ui/diet/weight_chart.h"

#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

WeightChart::WeightChart(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(chartHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // This font both measures the labels in chartGeometry() and draws them, since a QPainter
    // starts with its widget's font; the margins fit only while the two agree.
    setFont(DesignFont::mono(10));
}

void WeightChart::setData(const DietProfile &profile, const QList<DietLog *> &points, const QDateTime &today)
{
    m_series = WeightChartData::series(profile, points, today);
    update();
}

WeightChartData::Geometry WeightChart::chartGeometry() const
{
    return WeightChartData::geometry(m_series, QSizeF(size()), QFontMetricsF(font()));
}

void WeightChart::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    const WeightChartData::Geometry chart = chartGeometry();
    const QRectF plot = chart.plot;
    const qreal lineHeight = QFontMetricsF(font()).height();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Grid lines on whole pixels, so that they stay one pixel wide.
    p.setPen(QPen(theme.line, 1));
    for (const WeightChartData::Tick &tick : chart.kgTicks) {
        // A tick at 57.3 gives 57.5, and a pen of width 1 centred there covers 57 to 58.
        const qreal y = std::round(tick.at) + 0.5;
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    for (const WeightChartData::Tick &tick : chart.dateTicks) {
        const qreal x = std::round(tick.at) + 0.5;
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }

    p.setPen(theme.muted);
    for (const WeightChartData::Tick &tick : chart.kgTicks)
        p.drawText(QRectF(0, tick.at - lineHeight / 2, plot.left() - WeightChartData::labelGap, lineHeight),
            Qt::AlignRight | Qt::AlignVCenter, tick.label);
    // The rectangle has no width: centring puts the text around tick.at, and TextDontClip lets it
    // spill out on both sides.
    for (const WeightChartData::Tick &tick : chart.dateTicks)
        p.drawText(QRectF(tick.at, chart.dateLabelsTop, 0, lineHeight),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, tick.label);

    if (!chart.goal.isNull()) {
        QPen goal(theme.muted, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        goal.setDashPattern({4, 3});
        p.setPen(goal);
        p.drawLine(chart.goal);
    }
    p.setPen(QPen(theme.accent, 2));
    p.drawPolyline(chart.weights.constData(), int(chart.weights.size()));
    // No outline, or the accent pen would widen each dot beyond pointRadius, the room geometry()
    // allows for.
    p.setPen(Qt::NoPen);
    p.setBrush(theme.accent);
    for (const QPointF &point : chart.weights)
        p.drawEllipse(point, WeightChartData::pointRadius, WeightChartData::pointRadius);
}
