#pragma once

#include "ui/state/shell_environment.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

class AnalysisOverlay;
class DietIntro;
class DietLog;
struct MealDraft;
class DietProfile;
class MealEstimateFlow;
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
    // The largest picture file read: beyond it a pick is ignored, as a file that cannot be read.
    static constexpr qint64 largestPhotoFile = 64 * 1024 * 1024;

    explicit DietScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
    ~DietScreen() override;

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

    // The sheets of the tab, one at a time, each over the window until it closes: the goal setup
    // (of the stored goal, or a first one), the weight entry and the meal editor of a draft.
    void openSetup();
    void openWeightEntry();
    void openMealEditor(const MealDraft &draft);
    // The sheet on show; null without one.
    QDialog *sheet() const { return m_sheet; }
    // The bytes of a picked photo: the server estimates the meal when the account may ask (the
    // overlay shows meanwhile), then the meal editor opens with its thumbnail, filled from the
    // estimate, and the reason when there is none under the meal buttons.
    void takePhoto(const QByteArray &bytes);
    MealEstimateFlow *photoFlow() const { return m_photoFlow; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRefresh();
    void refresh();
    void showTodayTasks();
    void runDemoStart();
    void pickPhoto();
    void openDemoMeal();
    void deleteMeal(DietLog *meal);
    QDialog *present(QWidget *content, const QString &title);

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
    MealEstimateFlow *m_photoFlow;
    QPointer<QDialog> m_sheet; // parented to the window
    QTimer m_refreshLater;
    bool m_demoStarted = false;
};
