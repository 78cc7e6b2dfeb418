#pragma once

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

// A compact number stepper: "‹", the value in its format, "›", in a rounded outline. An arrow
// steps the value and keeps it inside the range; a value set from outside the range is shown as
// it is and only a step brings it back. The arrows are never disabled: at a bound a click gives
// the bound again. Up and Down (or Right and Left) step it from the keyboard.
class MonoStepper : public QWidget
{
    Q_OBJECT

public:
    using Format = std::function<QString(qint64)>;

    MonoStepper(qint64 lower, qint64 upper, qint64 increment, Format format = {}, QWidget *parent = nullptr);

    // The value one step down or up from `value`, inside [lower, upper]; a step past the limits of
    // the integer type stops at them.
    static qint64 stepped(qint64 value, qint64 step, qint64 lower, qint64 upper, bool up);

    qint64 value() const { return m_value; }
    // Shows `value`; emits nothing.
    void setValue(qint64 value);
    QString text() const;

    QAbstractButton *decreaseButton() const { return m_down; }
    QAbstractButton *increaseButton() const { return m_up; }

Q_SIGNALS:
    // An arrow was used; `value` is the stepped value (possibly the one shown before).
    void valueChanged(qint64 value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void step(bool up);

    qint64 m_lower;
    qint64 m_upper;
    qint64 m_step;
    Format m_format;
    qint64 m_value = 0;
    QAbstractButton *m_down;
    QLabel *m_label;
    QAbstractButton *m_up;
};

// Formats of the settings' steppers.
namespace StepperFormat {

// Minutes as "45m", "1h", "1h 30m".
QString minutes(qint64 value);
// An hour of the day as "08:00".
QString hour(qint64 value);

} // namespace StepperFormat
