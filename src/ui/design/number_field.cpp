/*
 * Keeps the number in m_value apart from the text, so half-typed input cannot spoil it. User edits
 * go through onEdited(), which stores and reports a number only when the text parses; the end of
 * editing rewrites the text from m_value through format(). setValue() emits nothing, since
 * setText() does not raise textEdited.
 */
#include "ui/design/number_field.h"

#include "core/text/number_text.h"
#include "ui/design/mono_field_style.h"

#include <cmath>

NumberField::NumberField(bool whole, QWidget *parent)
    : QLineEdit(parent)
    , m_whole(whole)
{
    MonoFieldStyle::apply(this);
    connect(this, &QLineEdit::textEdited, this, &NumberField::onEdited);
    connect(this, &QLineEdit::editingFinished, this, [this] { setText(format(m_value)); });
}

NumberField *NumberField::integer(int min, int max, QWidget *parent)
{
    auto *field = new NumberField(true, parent);
    // The bounds go in before setValue(), which clamps by them: integer(5, 10) starts at 5.
    field->m_min = min;
    field->m_max = max;
    field->setValue(0);
    return field;
}

NumberField *NumberField::decimal(int minDigits, int maxDigits, QWidget *parent)
{
    auto *field = new NumberField(false, parent);
    field->m_minDigits = minDigits;
    field->m_maxDigits = maxDigits;
    field->setValue(0);
    return field;
}

void NumberField::setValue(double value)
{
    m_value = m_whole ? std::clamp(std::round(value), double(m_min), double(m_max)) : value;
    setText(format(m_value));
}

QString NumberField::format(double value) const
{
    if (m_whole)
        return QString::number(qint64(value));
    // The fewest digits between the two that show the value to maxDigits places.
    QString text = QString::number(value, 'f', m_maxDigits);
    int digits = m_maxDigits;
    // With 0 to 3 digits, 2.500 becomes 2.5 and 2.000 becomes "2.", which loses its point below.
    // Counting digits keeps the loop off the zeros of a whole 100.
    while (digits > m_minDigits && text.endsWith(u'0')) {
        text.chop(1);
        --digits;
    }
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

void NumberField::onEdited(const QString &text)
{
    if (m_whole) {
        if (const std::optional<int> typed = NumberText::integer(text, m_min, m_max)) {
            m_value = *typed;
            Q_EMIT valueEdited(m_value);
        }
        return;
    }
    if (const std::optional<double> typed = NumberText::decimal(text)) {
        m_value = *typed;
        Q_EMIT valueEdited(m_value);
    }
}
