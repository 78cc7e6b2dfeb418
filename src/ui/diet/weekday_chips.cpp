/*
 * Draws the weekdays as round chips that report a press but do not choose themselves: the weekday
 * goes out through pressed, and the colors change only once setDays is called with the resulting
 * set.
 */
#include "ui/diet/weekday_chips.h"

#include "core/study/study.h"
#include "ui/design/design_font.h"
#include "ui/design/focus_ring.h"
#include "ui/design/theme_scope.h"

#include <QHBoxLayout>
#include <QPainter>

WeekdayChip::WeekdayChip(int weekday, QWidget *parent)
    : QAbstractButton(parent)
    , m_weekday(weekday)
{
    // Weekday 1 reads the first name, at index 0.
    setText(Study::dayNames().value(weekday - 1));
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void WeekdayChip::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

void WeekdayChip::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_chosen ? theme.accent : theme.sel);
    p.drawEllipse(QRectF(rect()));
    p.setPen(m_chosen ? theme.bg : theme.text);
    p.setFont(DesignFont::body(12, QFont::Medium));
    p.drawText(rect(), Qt::AlignCenter, text());
    if (FocusRing::shown(this))
        FocusRing::paintCapsule(p, QRectF(rect()), theme);
}

WeekdayChips::WeekdayChips(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Sunday is 1 and Monday 2, so a week that starts on Monday has to put 1 last.
    for (const int weekday : {2, 3, 4, 5, 6, 7, 1}) {
        auto *chip = new WeekdayChip(weekday, this);
        connect(chip, &QAbstractButton::clicked, this, [this, weekday] { Q_EMIT pressed(weekday); });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    row->addStretch(1);
}

// Replaces the whole choice: {2, 4} turns Monday and Wednesday on and the other five off. Chips
// that keep their state are not repainted.
void WeekdayChips::setDays(const QSet<int> &days)
{
    for (WeekdayChip *chip : std::as_const(m_chips))
        chip->setChosen(days.contains(chip->weekday()));
}
