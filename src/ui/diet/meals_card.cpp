/*
 * Shows a day's intake against its plan and keeps one row for each meal. setDay fills the figures
 * and hands the meals to setMeals, which refreshes the rows in place while the list is the same
 * and builds new ones otherwise. Presses on the buttons and rows leave as the card's own signals,
 * so whoever connects to them decides what happens. The AI line and the message are set apart from
 * the day and survive a change of it.
 */
#include "ui/diet/meals_card.h"

#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_button.h"
#include "ui/design/section_label.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_day.h"
#include "ui/diet/diet_progress_bar.h"
#include "ui/diet/diet_texts.h"
#include "ui/diet/meal_row.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Tone = ToneLabel::Tone;

MealsCard::MealsCard(QWidget *parent)
    : DietCard(parent)
    , m_ai(new ToneLabel(DesignFont::mono(10), Tone::muted, this))
    , m_intake(new ToneLabel(DesignFont::mono(28, QFont::Medium), Tone::text, this))
    , m_target(new ToneLabel(DesignFont::mono(15), Tone::muted, this))
    , m_balance(new ToneLabel(DesignFont::body(13, QFont::Medium), Tone::text, this))
    , m_bar(new DietProgressBar(this))
    , m_photo(new MonoButton(u"사진 고르기"_s, MonoButtonStyle{.compact = true}, this))
    , m_manual(new MonoButton(u"직접 입력"_s, MonoButtonStyle{.compact = true}, this))
    , m_message(new ToneLabel(DesignFont::body(12), Tone::muted, this))
    , m_list(new QVBoxLayout)
    , m_empty(new ToneLabel(DesignFont::body(12), Tone::muted, this))
{
    auto *header = new QHBoxLayout;
    header->addWidget(new SectionLabel(u"오늘 먹은 것"_s, this), 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_ai, 0, Qt::AlignVCenter);

    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(6);
    numbers->addWidget(m_intake, 0, Qt::AlignBottom);
    numbers->addWidget(m_target, 0, Qt::AlignBottom);
    numbers->addStretch(1);
    numbers->addWidget(m_balance, 0, Qt::AlignBottom);
    // Fixed across, so the label keeps the width of its size hint and the stretch before it takes
    // the spare room.
    m_balance->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_photo);
    buttons->addWidget(m_manual);
    buttons->addStretch(1);
    m_photo->setSymbol(u"photo"_s);
    m_manual->setSymbol(u"square.and.pencil"_s);
    connect(m_photo, &QAbstractButton::clicked, this, &MealsCard::photoRequested);
    connect(m_manual, &QAbstractButton::clicked, this, &MealsCard::manualRequested);

    m_message->setWordWrap(true);
    m_message->hide();
    m_empty->setText(u"식사 전에 사진을 찍어 두면 칼로리를 알아서 계산해 드려요."_s);
    m_empty->setWordWrap(true);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);

    column()->addLayout(header);
    column()->addLayout(numbers);
    column()->addWidget(m_bar);
    column()->addLayout(buttons);
    column()->addWidget(m_message);
    column()->addLayout(m_list);
    column()->addWidget(m_empty);
}

void MealsCard::setDay(const DietDay &day)
{
    m_intake->setText(QString::number(day.intake));
    // Without a plan there is no target to measure against.
    m_target->setVisible(day.plan.has_value());
    m_balance->setVisible(day.plan.has_value());
    // Without a plan the two hidden labels keep their last texts; the next day with a plan
    // overwrites them.
    if (day.plan) {
        const int target = day.plan->intake;
        m_target->setText(u"/ "_s + QString::number(target) + u" kcal"_s);
        const DietTexts::Marked balance = DietTexts::balance(day.intake, target);
        m_balance->setText(balance.text);
        m_balance->setTone(balance.marked ? Tone::danger : Tone::text);
        // The second argument turns true only above the target: 2000 of 2000 kcal passes false,
        // 2001 passes true.
        m_bar->setValue(DietTexts::intakeFraction(day.intake, target), day.intake > target);
    } else {
        m_bar->setValue(0, false);
    }
    setMeals(day.meals);
}

void MealsCard::setAILine(const QString &line)
{
    m_ai->setText(line);
}

void MealsCard::setMessage(const std::optional<QString> &message)
{
    m_message->setText(message.value_or(QString()));
    // Visibility follows the optional and not the text, so an empty string still shows the label.
    m_message->setVisible(message.has_value());
}

void MealsCard::setMeals(const QList<DietLog *> &meals)
{
    m_empty->setVisible(meals.isEmpty());
    // Compares pointers and their order, not the meals' fields. An edited meal keeps its pointer,
    // so refresh() is what brings its new values to the screen.
    if (meals == m_meals) {
        for (MealRow *row : std::as_const(m_rows))
            row->refresh();
        return;
    }
    m_meals = meals;
    // A day holds a handful of meals. A row may be inside its own handler.
    LayoutItems::clear(m_list, LayoutItems::Disposal::later);
    // Forgotten at once, because the old rows are only waiting for their disposal and must not be
    // refreshed or handed out by rows() any more.
    m_rows.clear();
    for (qsizetype i = 0; i < meals.size(); ++i) {
        auto *row = new MealRow(meals[i], this);
        connect(row, &MealRow::opened, this, &MealsCard::mealOpened);
        connect(row, &MealRow::deleteRequested, this, &MealsCard::mealDeleteRequested);
        m_list->addWidget(row);
        m_rows.append(row);
        // Lines go between rows only: three meals give two lines, so m_list holds five items while
        // m_rows holds three, and their indexes differ.
        if (i + 1 < meals.size())
            m_list->addWidget(new Hairline(Qt::Horizontal, this));
    }
}
