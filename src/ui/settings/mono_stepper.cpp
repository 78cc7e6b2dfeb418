/*
 * Shows a number between two arrow buttons and steps it by mouse or keyboard. Clicks and arrow
 * keys both go through step(), which computes the next value in stepped(), shows it with
 * setValue() and then emits valueChanged(). Setting a value from outside takes only the middle
 * part of that path, so a stored value can be shown without being reported back as a change.
 */
#include "ui/settings/mono_stepper.h"

#include "core/store/fmt.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_border.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

// One arrow of the stepper: its glyph in `text`, `muted` while pressed.
class StepArrow : public QAbstractButton
{
public:
    StepArrow(const QString &glyph, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(glyph);
        // The arrows take no focus, so the stepper is a single Tab stop and its own
        // keyPressEvent() gets the keys.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedWidth(24);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override { return {24, DesignFont::lineHeight(DesignFont::mono(12))}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const Theme theme = ThemeScope::of(this);
        p.setFont(DesignFont::mono(12));
        p.setPen(isDown() ? theme.muted : theme.text);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

// An empty format falls back to the plain decimal number. The format has to be in place before
// setValue() at the end, which calls it to show the lower bound.
MonoStepper::MonoStepper(qint64 lower, qint64 upper, qint64 increment, Format format, QWidget *parent)
    : QWidget(parent)
    , m_lower(lower)
    , m_upper(upper)
    , m_step(increment)
    , m_format(format ? std::move(format) : Format([](qint64 value) { return QString::number(value); }))
    , m_down(new StepArrow(QStringLiteral("‹"), this))
    , m_label(new ToneLabel(DesignFont::mono(12), ToneLabel::Tone::text, this))
    , m_up(new StepArrow(QStringLiteral("›"), this))
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 3, 0, 3);
    layout->setSpacing(0);
    // Keeps the arrows from moving as the value changes, as long as its text fits in 52 pixels.
    m_label->setMinimumWidth(52);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_down);
    layout->addWidget(m_label);
    layout->addWidget(m_up);
    MonoBorder::apply(this, 5)->setFocusHighlight(true);
    connect(m_down, &QAbstractButton::clicked, this, [this] { step(false); });
    connect(m_up, &QAbstractButton::clicked, this, [this] { step(true); });
    setValue(lower);
}

// Compares against the type's limit before adding or subtracting, because signed overflow is
// undefined. The step must not be negative, or the comparison itself could overflow. With a range
// of 0 to 4 and a step of 1, going up from 3 gives 4, and going up from 4 gives min(4, 5) = 4.
qint64 MonoStepper::stepped(qint64 value, qint64 step, qint64 lower, qint64 upper, bool up)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    if (up) {
        const qint64 next = value > most - step ? most : value + step;
        return std::min(upper, next);
    }
    const qint64 next = value < least + step ? least : value - step;
    return std::max(lower, next);
}

// The value is stored without clamping, so the format has to cope with numbers outside the range.
void MonoStepper::setValue(qint64 value)
{
    m_value = value;
    m_label->setText(m_format(value));
}

QString MonoStepper::text() const
{
    return m_label->text();
}

void MonoStepper::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        step(true);
        return;
    case Qt::Key_Down:
    case Qt::Key_Left:
        step(false);
        return;
    default:
        // Other keys go to the base class, which ignores them so that they can reach the parent.
        QWidget::keyPressEvent(event);
    }
}

void MonoStepper::step(bool up)
{
    setValue(stepped(m_value, m_step, m_lower, m_upper, up));
    // Emitted after the value is stored, so a handler that reads value() sees the new one. It is
    // emitted at a bound too, where the value has not changed.
    Q_EMIT valueChanged(m_value);
}

namespace StepperFormat {

// The range is tested before the cast to int, which would otherwise change the number: 2147483648
// is shown as "2147483648m".
QString minutes(qint64 value)
{
    // A value stored from outside may not fit the minute formatter.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return QString::number(value) + u'm';
    return Fmt::minutes(static_cast<int>(value));
}

// Pads to two digits, so 8 gives "08:00" and 14 gives "14:00". The hour is not checked, but the
// longest 64-bit number takes 20 characters, which with ":00" and the terminator makes 24 of the
// 32 bytes.
QString hour(qint64 value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:00", static_cast<long long>(value));
    return QString::fromLatin1(text);
}

} // namespace StepperFormat
