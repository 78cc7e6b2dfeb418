#pragma once

#include "core/store/study_slot.h"

#include <QDialog>
#include <QList>
#include <QSet>

class MonoButton;
class QAbstractButton;
class QLineEdit;
class QTimeEdit;
class TaskItem;
class ToneLabel;

// Edits one weekly study time: the weekdays, the start and the length. Hands the slot back through
// saved() on "저장" (or Return) and closes; "취소" only closes. Never writes the project.
class StudySlotEditor : public QDialog
{
    Q_OBJECT

public:
    StudySlotEditor(const StudySlot &initial, QWidget *parent = nullptr);

    QSet<int> days() const { return m_days; }
    int startMinute() const;
    int minutes() const { return m_minutes; }
    // In Monday-first order.
    QList<QAbstractButton *> dayButtons() const { return m_dayButtons; }
    QList<MonoButton *> presetButtons() const { return m_presets; }
    QTimeEdit *startField() const { return m_start; }
    MonoButton *shorterButton() const { return m_shorter; }
    MonoButton *longerButton() const { return m_longer; }
    QString lengthText() const;
    QString previewText() const;
    MonoButton *saveButton() const { return m_save; }
    MonoButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void saved(const StudySlot &slot);

private:
    void refresh();

    QSet<int> m_days;
    int m_minutes;
    QList<QAbstractButton *> m_dayButtons;
    QList<MonoButton *> m_presets;
    QTimeEdit *m_start;
    MonoButton *m_shorter;
    ToneLabel *m_length;
    MonoButton *m_longer;
    ToneLabel *m_preview;
    MonoButton *m_cancel;
    MonoButton *m_save;
};

// Sets a study project's progress: the total, its unit and the done count. Hands the values back
// through saved(done, total, unit) on "저장" or Return (or 0, 0 and no unit on "진도 없애기") and closes.
// Never writes the project.
class StudyProgressEditor : public QDialog
{
    Q_OBJECT

public:
    StudyProgressEditor(const TaskItem &project, QWidget *parent = nullptr);

    QLineEdit *totalField() const { return m_total; }
    QLineEdit *unitField() const { return m_unit; }
    QLineEdit *doneField() const { return m_done; }
    QList<MonoButton *> unitButtons() const { return m_units; }
    // Null when the project has no progress to clear.
    QAbstractButton *clearButton() const { return m_clear; }
    MonoButton *saveButton() const { return m_save; }
    MonoButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void saved(int done, int total, const QString &unit);

private:
    QLineEdit *m_total;
    QLineEdit *m_unit;
    QLineEdit *m_done;
    QList<MonoButton *> m_units;
    QAbstractButton *m_clear = nullptr;
    MonoButton *m_cancel;
    MonoButton *m_save;
};
