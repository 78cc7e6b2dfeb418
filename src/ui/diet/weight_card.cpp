/*
 * Builds the card's widgets once in the constructor and refills them on each setDay(). The texts,
 * the remainder's mark and the bar's fraction come from DietTexts, worked out from the profile and
 * the day, so no weight arithmetic happens here. The card itself keeps neither argument: it shows
 * what the last call put into its widgets. A click on the record button only leaves as
 * recordRequested(), for the owner to act on.
 */
#include "ui/diet/weight_card.h"

#include "core/store/diet_profile.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_button.h"
#include "ui/design/section_label.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_day.h"
#include "ui/diet/diet_progress_bar.h"
#include "ui/diet/diet_texts.h"
#include "ui/diet/weight_chart.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Tone = ToneLabel::Tone;

WeightCard::WeightCard(QWidget *parent)
    : DietCard(parent)
    , m_record(new MonoButton(u"기록"_s, MonoButtonStyle{.compact = true}, this))
    , m_current(new ToneLabel(DesignFont::mono(28, QFont::Medium), Tone::text, this))
    , m_goal(new ToneLabel(DesignFont::mono(15), Tone::muted, this))
    , m_remainder(new ToneLabel(DesignFont::body(13, QFont::Medium), Tone::text, this))
    , m_bar(new DietProgressBar(this))
    , m_status(new ToneLabel(DesignFont::body(12), Tone::muted, this))
    , m_chart(new WeightChart(this))
{
    auto *header = new QHBoxLayout;
    header->addWidget(new SectionLabel(u"몸무게"_s, this), 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_record);
    connect(m_record, &QAbstractButton::clicked, this, &WeightCard::recordRequested);

    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(6);
    numbers->addWidget(m_current, 0, Qt::AlignBottom);
    numbers->addWidget(m_goal, 0, Qt::AlignBottom);
    numbers->addStretch(1);
    numbers->addWidget(m_remainder, 0, Qt::AlignBottom);
    // Fixed across, so the label stays at its size hint and the spare width goes to the stretch
    // before it, which holds the remainder at the right edge.
    m_remainder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_status->setWordWrap(true);

    column()->addLayout(header);
    column()->addLayout(numbers);
    column()->addWidget(m_bar);
    column()->addWidget(m_status);
    column()->addWidget(m_chart);
}

void WeightCard::setDay(const DietProfile &profile, const DietDay &day)
{
    m_current->setText(DietTexts::kilograms(day.current));
    m_goal->setText(u"→ "_s + DietTexts::kilograms(profile.goalWeight()));
    const DietTexts::Marked remainder = DietTexts::remainder(day.current, profile.goalWeight());
    m_remainder->setText(remainder.text);
    m_remainder->setTone(remainder.marked ? Tone::accent : Tone::text);
    m_bar->setValue(DietTexts::weightFraction(profile, day.current), false);
    m_status->setText(DietTexts::statusLine(profile, day.current, day.today));
    // Without points the chart is hidden and setData() skipped, so it keeps its earlier series
    // unseen until a day with points replaces it.
    m_chart->setVisible(!day.chartPoints.isEmpty());
    if (!day.chartPoints.isEmpty())
        m_chart->setData(profile, day.chartPoints, day.today);
}
