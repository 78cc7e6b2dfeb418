#pragma once

#include "ui/diet/diet_setup_form.h"

#include <QWidget>

class Clock;
class Defaults;
class DietProfile;
class ModelContext;
class MonoButton;
class MonoSegmented;
class MonoToggle;
class NumberField;
class PersistentModel;
class QComboBox;
class QDateEdit;
class QTimeEdit;
class QScrollArea;
class QVBoxLayout;
class ToneLabel;
class WeekScheduleList;
class WeekdayChips;

// The sheet that sets up, changes or removes the diet goal: the form of body, plan and workout
// values, the preview of the plan they give (recomputed on every change), and the buttons that
// save the goal (Return too) or, for a stored one, delete it on the second press. It asks to be closed after
// saving or deleting, on "취소", and when the stored goal goes elsewhere (a sync pull): then it
// writes nothing more, so the goal is neither written after its deletion nor made again.
class DietSetupSheet : public QWidget
{
    Q_OBJECT

public:
    // `existing` is the stored goal, or null for a first one; the form loads it, or the latest
    // weight of the store, at once.
    DietSetupSheet(ModelContext &context, Defaults &defaults, Clock &clock, DietProfile *existing,
        QWidget *parent = nullptr);

    const DietSetupForm &form() const { return m_form; }
    // Replaces the goal weight the form shows.
    void setGoal(double kg);

    ToneLabel *titleLabel() const { return m_title; }
    MonoSegmented *sexPicker() const { return m_sex; }
    NumberField *birthYearField() const { return m_birthYear; }
    NumberField *heightField() const { return m_height; }
    NumberField *startField() const { return m_start; }
    NumberField *goalField() const { return m_goal; }
    QDateEdit *startPicker() const { return m_startDate; }
    QDateEdit *endPicker() const { return m_endDate; }
    QComboBox *activityPicker() const { return m_activity; }
    QComboBox *workoutPicker() const { return m_workout; }
    MonoSegmented *intensityPicker() const { return m_intensity; }
    ToneLabel *intensityDetail() const { return m_intensityDetail; }
    WeekdayChips *chips() const { return m_chips; }
    QWidget *perDayBlock() const { return m_perDay; }
    // The per-day pickers in the order they are shown, with their weekday.
    QList<std::pair<int, QComboBox *>> dayPickers() const { return m_dayPickers; }
    QTimeEdit *timePicker() const { return m_time; }
    MonoToggle *tasksToggle() const { return m_tasks; }
    ToneLabel *previewHeadline() const { return m_headline; }
    WeekScheduleList *previewSchedule() const { return m_schedule; }
    ToneLabel *previewFigures() const { return m_figures; }
    QStringList previewWarnings() const;
    MonoButton *suggestButton() const { return m_suggest; }
    MonoButton *deleteButton() const { return m_delete; }
    MonoButton *cancelButton() const { return m_cancel; }
    MonoButton *saveButton() const { return m_save; }

    // Tall enough to show the whole form with its preview; the presenter bounds it by the window.
    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showForm();
    void rebuildPerDay();
    void showPreview();
    void save();
    void pressDelete();
    void recordRemoved(PersistentModel *record);

    ModelContext &m_context;
    Defaults &m_defaults;
    Clock &m_clock;
    DietProfile *m_existing;
    DietSetupForm m_form;
    ToneLabel *m_title;
    MonoSegmented *m_sex;
    NumberField *m_birthYear;
    NumberField *m_height;
    NumberField *m_start;
    NumberField *m_goal;
    QDateEdit *m_startDate;
    QDateEdit *m_endDate;
    QComboBox *m_activity;
    QComboBox *m_workout;
    MonoSegmented *m_intensity;
    ToneLabel *m_intensityDetail;
    WeekdayChips *m_chips;
    QWidget *m_perDay;
    QVBoxLayout *m_perDayLines;
    QList<std::pair<int, QComboBox *>> m_dayPickers;
    QTimeEdit *m_time;
    MonoToggle *m_tasks;
    ToneLabel *m_headline;
    WeekScheduleList *m_schedule;
    ToneLabel *m_figures;
    QVBoxLayout *m_warnings;
    ToneLabel *m_noPlan;
    MonoButton *m_suggest;
    MonoButton *m_delete;
    MonoButton *m_cancel;
    MonoButton *m_save;
    QScrollArea *m_scroll;
    bool m_gone = false; // the stored goal was deleted
};
