#include "ui/diet/weight_chart.h"

#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"
#include "ui/diet/weight_chart_data.h"

#include <QDateTimeAxis>
#include <QEvent>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace {

constexpr int dateTicks = 4;
constexpr qreal pointSize = 6;

qreal msecs(const QDateTime &date)
{
    return qreal(date.toMSecsSinceEpoch());
}

} // namespace

WeightChart::WeightChart(QWidget *parent)
    : QChartView(parent)
    , m_goal(new QLineSeries)
    , m_weights(new QLineSeries)
    , m_points(new QScatterSeries)
    , m_dateAxis(new QDateTimeAxis)
    , m_kgAxis(new QValueAxis)
{
    setFixedHeight(chartHeight);
    setFrameShape(QFrame::NoFrame);
    setRenderHint(QPainter::Antialiasing);
    setInteractive(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Drawn on the card behind it: no background of its own, and no style sheet, which would keep
    // the view from following the theme's palette.
    setBackgroundBrush(Qt::NoBrush);
    viewport()->setAutoFillBackground(false);

    QChart *c = chart();
    c->legend()->hide();
    c->setBackgroundVisible(false);
    c->setMargins(QMargins(0, 4, 4, 0));
    c->setBackgroundRoundness(0);
    m_goal->setName(u"목표"_s);
    m_weights->setName(u"기록"_s);
    m_points->setName(u"기록"_s);
    m_points->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m_points->setMarkerSize(pointSize);
    for (QXYSeries *series : std::initializer_list<QXYSeries *>{m_goal, m_weights, m_points})
        c->addSeries(series);

    m_dateAxis->setTickCount(dateTicks);
    m_dateAxis->setFormat(u"M. d."_s);
    // The trailing blank gives the label's last digit the room the charts' own label box cuts off.
    m_kgAxis->setLabelFormat(u"%.1f "_s);
    c->addAxis(m_dateAxis, Qt::AlignBottom);
    c->addAxis(m_kgAxis, Qt::AlignLeft);
    for (QXYSeries *series : std::initializer_list<QXYSeries *>{m_goal, m_weights, m_points}) {
        series->attachAxis(m_dateAxis);
        series->attachAxis(m_kgAxis);
    }
    applyTheme();
}

void WeightChart::setData(const DietProfile &profile, const QList<DietLog *> &points, const QDateTime &today)
{
    m_goal->replace(QList<QPointF>{{msecs(profile.startDate()), profile.startWeight()},
        {msecs(profile.endDate()), profile.goalWeight()}});
    QList<QPointF> weights;
    for (const DietLog *log : points)
        weights.append({msecs(log->date()), log->weight()});
    m_weights->replace(weights);
    m_points->replace(weights);

    const auto [low, high] = WeightChartData::chartDomain(profile, points);
    m_kgAxis->setRange(low, high);
    const auto [from, to] = WeightChartData::dateRange(profile, points, today);
    m_dateAxis->setRange(from, to);
}

void WeightChart::changeEvent(QEvent *event)
{
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTheme();
}

void WeightChart::applyTheme()
{
    const Theme theme = ThemeScope::of(this);
    QPen goal(theme.muted, 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    goal.setDashPattern({4, 3});
    goal.setMiterLimit(10);
    m_goal->setPen(goal);
    m_weights->setPen(QPen(theme.accent, 2));
    m_points->setColor(theme.accent);
    m_points->setBorderColor(theme.accent);
    for (QAbstractAxis *axis : std::initializer_list<QAbstractAxis *>{m_dateAxis, m_kgAxis}) {
        axis->setLabelsFont(DesignFont::mono(10));
        axis->setLabelsColor(theme.muted);
        axis->setGridLineColor(theme.line);
        axis->setLineVisible(false);
    }
}
