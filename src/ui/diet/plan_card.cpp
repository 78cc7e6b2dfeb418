/*
 * Shows a plan's figures, workouts and warnings, and the target of every week while the detail is
 * open. setDay makes the figure and warning rows anew on each call and remembers what the weekly
 * targets need; showTargets builds those from it, either on a press of the button or on a new day
 * while the list is open. The accessors for texts and rows read the live widgets instead of a
 * separate copy, so they depend on how setDay and showTargets build them.
 */
#include "ui/diet/plan_card.h"

#include "core/store/diet_profile.h"
#include "core/store/fmt.h"
#include "ui/design/design_font.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_button.h"
#include "ui/design/section_label.h"
#include "ui/design/symbol_view.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_day.h"
#include "ui/diet/diet_texts.h"
#include "ui/diet/week_schedule_list.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Tone = ToneLabel::Tone;

namespace {

// A fixed width for the week number, so the dates of all rows start at the same x.
constexpr int numberColumn = 68;
constexpr int rowPadding = 5;

// The three fonts are functions because sizeHint measures with the same ones that paintEvent draws
// with; the two must agree for the texts to fit.
QFont numberFont()
{
    return DesignFont::mono(11);
}

QFont dateFont()
{
    return DesignFont::body(12);
}

QFont weightFont()
{
    return DesignFont::mono(12);
}

} // namespace

// The number is the zero-based index that showTargets passes. The texts are formatted once here
// and never change; a new target means a new row.
WeekTargetRow::WeekTargetRow(int number, const Diet::WeeklyTarget &target, double opacity, QWidget *parent)
    : QWidget(parent)
    , m_number(DietTexts::weekNumber(number))
    , m_date(Fmt::monthDay(target.start))
    , m_weight(DietTexts::kilograms(target.weight))
    , m_opacity(opacity)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize WeekTargetRow::sizeHint() const
{
    const int line = std::max({DesignFont::lineHeight(numberFont()), DesignFont::lineHeight(dateFont()),
        DesignFont::lineHeight(weightFont())});
    // The 16 is the gap left between date and weight at this width. With a tallest line of 15 the
    // height is 15 + 2 * 5 = 25.
    return {numberColumn + DesignFont::textWidth(dateFont(), m_date)
            + DesignFont::textWidth(weightFont(), m_weight) + 16,
        line + 2 * rowPadding};
}

void WeekTargetRow::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter p(this);
    // Set once on the painter, so it dims all three texts alike.
    p.setOpacity(m_opacity);
    const QRect area = rect().adjusted(0, rowPadding, 0, -rowPadding);
    p.setPen(theme.text);
    p.setFont(numberFont());
    p.drawText(QRect(area.left(), area.top(), numberColumn, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
        m_number);
    p.setFont(weightFont());
    p.drawText(area, Qt::AlignRight | Qt::AlignVCenter, m_weight);
    p.setPen(theme.muted);
    p.setFont(dateFont());
    p.drawText(area.adjusted(numberColumn, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_date);
}

PlanCard::PlanCard(QWidget *parent)
    : DietCard(parent)
    , m_toggle(new MonoButton(u"주차별 목표"_s, MonoButtonStyle{.compact = true}, this))
    , m_plan(new QWidget(this))
    , m_grid(new QVBoxLayout)
    , m_schedule(new WeekScheduleList(m_plan))
    , m_warnings(new QVBoxLayout)
    , m_targets(new QWidget(this))
    , m_targetRows(new QVBoxLayout(m_targets))
    , m_noPlan(new ToneLabel(DesignFont::body(12), Tone::muted, this))
{
    auto *header = new QHBoxLayout;
    header->addWidget(new SectionLabel(u"계획"_s, this), 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_toggle);
    connect(m_toggle, &QAbstractButton::clicked, this, &PlanCard::toggleDetail);

    m_grid->setSpacing(6);
    // The grid and the schedule live inside m_plan, so hiding that widget hides both. The warnings
    // lie outside it and disappear because setDay empties their layout.
    auto *plan = new QVBoxLayout(m_plan);
    plan->setContentsMargins(0, 0, 0, 0);
    plan->setSpacing(6);
    plan->addLayout(m_grid);
    plan->addSpacing(4);
    plan->addWidget(m_schedule);
    m_warnings->setSpacing(6);
    m_targetRows->setContentsMargins(0, 0, 0, 0);
    m_targetRows->setSpacing(0);
    // Matches the initial m_showDetail; toggleDetail changes the two together.
    m_targets->hide();
    m_noPlan->setText(u"이 키와 몸무게로는 계획을 계산할 수 없어요. 목표를 다시 정해 보세요."_s);
    m_noPlan->setWordWrap(true);

    auto *disclaimer = new ToneLabel(DesignFont::body(11), Tone::muted, this);
    disclaimer->setText(DietTexts::disclaimer());
    disclaimer->setWordWrap(true);

    column()->addLayout(header);
    column()->addWidget(m_plan);
    column()->addWidget(m_noPlan);
    column()->addLayout(m_warnings);
    column()->addWidget(m_targets);
    column()->addWidget(disclaimer);
}

// Relies on the rows setDay makes: the label is created before the value, and findChildren returns
// them in that order. m_grid may hold widgets only, since widget() is null for a spacer or a
// nested layout.
QList<std::pair<QString, QString>> PlanCard::gridTexts() const
{
    QList<std::pair<QString, QString>> texts;
    for (int i = 0; i < m_grid->count(); ++i) {
        const QList<ToneLabel *> labels = m_grid->itemAt(i)->widget()->findChildren<ToneLabel *>();
        if (labels.size() == 2)
            texts.append({labels[0]->text(), labels[1]->text()});
    }
    return texts;
}

QStringList PlanCard::warningTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_warnings->count(); ++i) {
        if (const auto *label = m_warnings->itemAt(i)->widget()->findChild<ToneLabel *>())
            texts.append(label->text());
    }
    return texts;
}

// Empty while the detail is closed, as closing deletes the rows. They have to go at once: a row
// waiting for a later deletion would still be a child and be found here.
QList<WeekTargetRow *> PlanCard::targetRows() const
{
    return m_targets->findChildren<WeekTargetRow *>();
}

void PlanCard::setDay(const DietProfile &profile, const DietDay &day)
{
    // Only the address is kept, so the profile must stay alive for as long as the targets can be
    // opened. showTargets then reads the fields it has at that moment.
    m_profile = &profile;
    m_today = day.today;
    m_plan->setVisible(day.plan.has_value());
    m_noPlan->setVisible(!day.plan);
    // Cleared before the plan is checked, so a day without one also drops the earlier figures and
    // warnings.
    LayoutItems::clear(m_grid, LayoutItems::Disposal::now);
    LayoutItems::clear(m_warnings, LayoutItems::Disposal::now);
    if (day.plan) {
        for (const auto &[label, value] : DietTexts::planRows(profile, *day.plan)) {
            auto *row = new QWidget(m_plan);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto *name = new ToneLabel(DesignFont::body(12), Tone::muted, row);
            name->setText(label);
            auto *figure = new ToneLabel(DesignFont::mono(12), Tone::text, row);
            figure->setText(value);
            figure->setWordWrap(true);
            figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            line->setSpacing(12);
            line->addWidget(name, 0, Qt::AlignTop);
            // The stretch gives the value all the width the name leaves. A long value wraps there,
            // and the top alignment keeps the name level with its first line.
            line->addWidget(figure, 1, Qt::AlignTop);
            m_grid->addWidget(row);
        }
        // Without a plan the list keeps its last schedule, out of sight inside m_plan.
        m_schedule->setSchedule(Diet::weekSchedule(profile, day.current, day.plan->sessionTarget));
        for (const QString &warning : day.plan->warnings) {
            auto *row = new QWidget(this);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(6);
            auto *symbol = new SymbolView(13, Tone::danger, row);
            symbol->setSymbol(u"exclamationmark.triangle"_s);
            auto *text = new ToneLabel(DesignFont::body(12), Tone::danger, row);
            text->setText(warning);
            text->setWordWrap(true);
            line->addWidget(symbol, 0, Qt::AlignTop);
            line->addWidget(text, 1);
            m_warnings->addWidget(row);
        }
    }
    // An open list is made again because the profile or today's date may differ. A closed one
    // needs nothing, as toggleDetail builds it on opening.
    if (m_showDetail)
        showTargets();
}

void PlanCard::toggleDetail()
{
    m_showDetail = !m_showDetail;
    // The button names what the next press will do, not the present state.
    m_toggle->setText(m_showDetail ? u"접기"_s : u"주차별 목표"_s);
    m_targets->setVisible(m_showDetail);
    if (m_showDetail)
        showTargets();
    else
        LayoutItems::clear(m_targetRows, LayoutItems::Disposal::now);
}

void PlanCard::showTargets()
{
    LayoutItems::clear(m_targetRows, LayoutItems::Disposal::now);
    // Before the first setDay there is no profile, and an opened list stays empty. m_showDetail is
    // already true by then, so that first setDay fills it.
    if (!m_profile)
        return;
    const QList<Diet::WeeklyTarget> targets = Diet::weeklyTargets(*m_profile);
    for (qsizetype i = 0; i < targets.size(); ++i)
        m_targetRows->addWidget(new WeekTargetRow(
            int(i), targets[i], DietTexts::weekOpacity(targets[i].start, m_today), m_targets));
}
