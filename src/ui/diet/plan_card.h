#pragma once

#include "core/diet/diet.h"
#include "ui/diet/diet_card.h"

#include <QList>
#include <QWidget>

class DietProfile;
class MonoButton;
class QVBoxLayout;
class ToneLabel;
class WeekScheduleList;
struct DietDay;

// One week of the plan's weekly targets: "1주차", the week's first day, and the goal-line weight at
// its end, at half opacity for a week before the current one.
class WeekTargetRow : public QWidget
{
    Q_OBJECT

public:
    WeekTargetRow(int number, const Diet::WeeklyTarget &target, double opacity, QWidget *parent = nullptr);

    QString numberText() const { return m_number; }
    QString dateText() const { return m_date; }
    QString weightText() const { return m_weight; }
    double opacity() const { return m_opacity; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_number;
    QString m_date;
    QString m_weight;
    double m_opacity;
};

// The dashboard's last card: the plan's figures, the week's workouts, the plan's warnings, on
// request the target of every week, and the fine print.
class PlanCard : public DietCard
{
    Q_OBJECT

public:
    explicit PlanCard(QWidget *parent = nullptr);

    void setDay(const DietProfile &profile, const DietDay &day);

    MonoButton *detailButton() const { return m_toggle; }
    bool showsDetail() const { return m_showDetail; }
    // The (label, value) texts of the grid as shown.
    QList<std::pair<QString, QString>> gridTexts() const;
    WeekScheduleList *schedule() const { return m_schedule; }
    QStringList warningTexts() const;
    QList<WeekTargetRow *> targetRows() const;
    ToneLabel *noPlanLabel() const { return m_noPlan; }

private:
    void toggleDetail();
    void showTargets();

    MonoButton *m_toggle;
    QWidget *m_plan;
    QVBoxLayout *m_grid;
    WeekScheduleList *m_schedule;
    QVBoxLayout *m_warnings;
    QWidget *m_targets;
    QVBoxLayout *m_targetRows;
    ToneLabel *m_noPlan;
    bool m_showDetail = false;
    // What the weekly targets are made from, kept for opening the list later.
    const DietProfile *m_profile = nullptr;
    QDateTime m_today;
};
