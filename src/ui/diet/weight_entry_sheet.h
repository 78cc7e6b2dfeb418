#pragma once

#include "core/diet/health_sync.h"

#include <QWidget>

class Clock;
class Defaults;
class ModelContext;
class MonoButton;
class NumberField;
class QDateTimeEdit;

// The sheet that records one body weight: the weight from `current`, stepped by 0.1 kg or typed,
// the moment of the measurement (not in the future), a button that copies a measured weight of
// the health store when one differs, and "저장" (Return too) for 20 to 400 kg. It asks to be
// closed after saving or on "취소" (Esc).
class WeightEntrySheet : public QWidget
{
    Q_OBJECT

public:
    WeightEntrySheet(ModelContext &context, Defaults &defaults, Clock &clock, double current,
        const HealthSync &health, QWidget *parent = nullptr);

    double value() const { return m_value; }
    NumberField *field() const { return m_field; }
    MonoButton *minusButton() const { return m_minus; }
    MonoButton *plusButton() const { return m_plus; }
    QDateTimeEdit *datePicker() const { return m_date; }
    // Shown only with a measured weight to copy.
    MonoButton *copyButton() const { return m_copy; }
    MonoButton *cancelButton() const { return m_cancel; }
    MonoButton *saveButton() const { return m_save; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setValue(double kg);
    void save();

    ModelContext &m_context;
    Defaults &m_defaults;
    Clock &m_clock;
    const HealthSync &m_health;
    double m_value = 0;
    NumberField *m_field;
    MonoButton *m_minus;
    MonoButton *m_plus;
    QDateTimeEdit *m_date;
    MonoButton *m_copy;
    MonoButton *m_cancel;
    MonoButton *m_save;
};
