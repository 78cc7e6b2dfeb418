/*
 * Lets the user enter one weight and its moment, then stores them through WeightEntry. The step
 * buttons, typing and the copy button all end in setValue(), which keeps m_value, the field, the
 * save button and the copy offer in step; m_value, not the field's text, is what gets saved.
 * save() stores the record and emits closeRequested(), and cancelling emits the same signal
 * without storing. The sheet never closes itself, and the context, defaults, clock and health data
 * are held by reference, so they must outlive it.
 */
#include "ui/diet/weight_entry_sheet.h"

#include "platform/api/clock.h"
#include "ui/design/default_button.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_button.h"
#include "ui/design/number_field.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_fields.h"
#include "ui/diet/weight_entry.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Tone = ToneLabel::Tone;

namespace {

constexpr MonoButtonStyle plain{.compact = true};

} // namespace

WeightEntrySheet::WeightEntrySheet(ModelContext &context, Defaults &defaults, Clock &clock, double current,
    const HealthSync &health, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_health(health)
    , m_field(NumberField::decimal(1, 1, this))
    , m_minus(new MonoButton(u"−"_s, plain, this))
    , m_plus(new MonoButton(u"+"_s, plain, this))
    , m_date(DietFields::dateTime(this))
    , m_copy(new MonoButton(QString(), plain, this))
    , m_cancel(new MonoButton(u"취소"_s, plain, this))
    , m_save(new MonoButton(u"저장"_s, MonoButtonStyle{.filled = true, .compact = true}, this))
{
    setMinimumWidth(340);
    auto *title = new ToneLabel(DesignFont::body(15, QFont::DemiBold), Tone::text, this);
    title->setText(u"몸무게 기록"_s);

    m_field->setFont(DesignFont::mono(20));
    m_field->setAlignment(Qt::AlignCenter);
    m_field->setFixedWidth(110);
    m_field->setPlaceholderText(u"kg"_s);
    auto *unit = new ToneLabel(DesignFont::mono(13), Tone::muted, this);
    unit->setText(u"kg"_s);
    auto *entry = new QHBoxLayout;
    entry->setSpacing(8);
    entry->addWidget(m_minus);
    entry->addWidget(m_field);
    entry->addWidget(unit);
    entry->addWidget(m_plus);
    entry->addStretch(1);

    // Not in the future: the latest moment is when the sheet opened.
    const QDateTime now = m_clock.now();
    m_date->setMaximumDateTime(now);
    m_date->setDateTime(now);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(title);
    column->addLayout(entry);
    column->addWidget(m_date, 0, Qt::AlignLeft);
    column->addWidget(m_copy, 0, Qt::AlignLeft);
    column->addStretch(1);
    column->addLayout(buttons);
    // Giving the sheet focus puts the cursor straight into the weight field.
    setFocusProxy(m_field);

    connect(m_minus, &QAbstractButton::clicked, this, [this] { setValue(WeightEntry::stepDown(m_value)); });
    connect(m_plus, &QAbstractButton::clicked, this, [this] { setValue(WeightEntry::stepUp(m_value)); });
    connect(m_field, &NumberField::valueEdited, this, [this](double kg) {
        m_value = kg;
        setValue(kg);
    });
    // The offer is worked out again at the click rather than remembered, so the weight and date
    // copied are the health data's latest, and nothing happens if there is no longer an offer. The
    // date moves with the weight, as the two belong to one measurement.
    connect(m_copy, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<WeightEntry::CopyOffer> offer
            = WeightEntry::copyOffer(m_health.latestWeight(), m_value)) {
            setValue(offer->kg);
            m_date->setDateTime(offer->date);
        }
    });
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cancel, &QAbstractButton::clicked, this, &WeightEntrySheet::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, &WeightEntrySheet::save);
    DefaultButton::set(this, m_save);
    // Comes last, since it sets the first state of the save and copy buttons as well as the field.
    // An opening weight outside 20 to 400 kg therefore starts with saving disabled.
    setValue(WeightEntry::tenths(current));
}

void WeightEntrySheet::setValue(double kg)
{
    m_value = kg;
    // While the field is being typed in it keeps its text.
    if (!m_field->hasFocus() || m_field->value() != kg)
        m_field->setValue(kg);
    m_save->setEnabled(WeightEntry::canSave(kg));
    // The health data is read at each change of value; 72.4 entered against 72.4 measured hides
    // the button, and one step to 72.5 brings it back.
    const std::optional<WeightEntry::CopyOffer> offer = WeightEntry::copyOffer(m_health.latestWeight(), kg);
    m_copy->setVisible(offer.has_value());
    if (offer)
        m_copy->setText(offer->label);
}

void WeightEntrySheet::save()
{
    if (!WeightEntry::canSave(m_value))
        return;
    WeightEntry::save(m_context, m_defaults, m_value, m_date->dateTime(), m_clock.now());
    // Disabled before the signal, so that a second click while the sheet is still on its way out
    // cannot store the weight twice.
    m_save->setEnabled(false);
    Q_EMIT closeRequested();
}

void WeightEntrySheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
