#pragma once

#include <QLineEdit>

// A Mono text field for a number. What is typed is read as it goes (digits of any width, see
// NumberText); text that is no number leaves the value as it was and is replaced by the value
// when editing ends. Whole numbers stay within their bounds; decimals show between `minDigits`
// and `maxDigits` fraction digits, without grouping.
class NumberField : public QLineEdit
{
    Q_OBJECT

public:
    static NumberField *integer(int min, int max, QWidget *parent = nullptr);
    static NumberField *decimal(int minDigits, int maxDigits, QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Shows `value` (whole numbers clamped to the bounds); does not emit valueEdited.
    void setValue(double value);
    // The text `value` is shown as.
    QString format(double value) const;

Q_SIGNALS:
    // The user typed a number.
    void valueEdited(double value);

private:
    NumberField(bool whole, QWidget *parent);
    void onEdited(const QString &text);

    bool m_whole;
    int m_min = 0;
    int m_max = 0;
    int m_minDigits = 0;
    int m_maxDigits = 0;
    double m_value = 0;
};
