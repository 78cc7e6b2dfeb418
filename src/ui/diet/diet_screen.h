#pragma once

#include "ui/state/shell_environment.h"

#include <QTimer>
#include <QWidget>

class AnalysisOverlay;
class DietIntro;
class DietLog;
class DietProfile;
class MealsCard;
class MonoButton;
class PlanCard;
class QScrollArea;
class ToneLabel;
class WeightCard;
class WorkoutCard;

// The diet tab: a header with the title, the countdown to the plan's end and the goal button, over
// a scrolling column at most 720 pixels wide (centred on wide windows) that shows the dashboard of
// the diet profile or, without one, the invitation to set a goal. It follows the store: every
// saved or changed diet record redraws the cards in place.
class DietScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 720;

    explicit DietScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);

    // The profile the tab works on (DietProfiles::find over the store).
    DietProfile *profile() const;
    // Every weight and meal record, newest first.
    QList<DietLog *> logs() const;

    ToneLabel *countdownLabel() const { return m_countdown; }
    MonoButton *editGoalButton() const { return m_editGoal; }
    QScrollArea *scrollArea() const { return m_scroll; }
    DietIntro *intro() const { return m_intro; }
    QWidget *dashboard() const { return m_dashboard; }
    WeightCard *weightCard() const { return m_weight; }
    MealsCard *mealsCard() const { return m_meals; }
    WorkoutCard *workoutCard() const { return m_workout; }
    PlanCard *planCard() const { return m_plan; }
    // The zero-height mark above the workout card that the demo scrolls to.
    QWidget *workoutAnchor() const { return m_anchor; }
    // Dims the tab while a meal photo is estimated.
    AnalysisOverlay *analysisOverlay() const { return m_analysis; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    void showTodayTasks();
    void runDemoStart();

    ShellEnvironment m_env;
    ToneLabel *m_countdown;
    MonoButton *m_editGoal;
    QScrollArea *m_scroll;
    DietIntro *m_intro;
    QWidget *m_dashboard;
    WeightCard *m_weight;
    MealsCard *m_meals;
    QWidget *m_anchor;
    WorkoutCard *m_workout;
    PlanCard *m_plan;
    AnalysisOverlay *m_analysis;
    QTimer m_refreshLater;
    bool m_demoStarted = false;
};
