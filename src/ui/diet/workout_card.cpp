/*
 * Shows one of two states, a planned session or a line for a day without one, by switching between
 * two sibling widgets. The session's labels, details and button are children of m_session, so
 * showing or hiding that one widget moves them together. setDay() picks the state from whether the
 * day has a workout, then fills only the side that is shown. The detail rows are rebuilt on each
 * call with a session, and detailLines() reads their texts back from the layout.
 */
#include "ui/diet/workout_card.h"

#include "core/store/diet_profile.h"
#include "ui/design/design_font.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_button.h"
#include "ui/design/section_label.h"
#include "ui/design/symbol_view.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_day.h"
#include "ui/diet/diet_texts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Tone = ToneLabel::Tone;

// m_session has to be declared and created before the widgets that take it as their parent.
// m_details starts without a parent and gets its owner when it is added to the session's layout.
WorkoutCard::WorkoutCard(QWidget *parent)
    : DietCard(parent)
    , m_session(new QWidget(this))
    , m_symbol(new SymbolView(22, Tone::accent, m_session))
    , m_title(new ToneLabel(DesignFont::body(15, QFont::Medium), Tone::text, m_session))
    , m_facts(new ToneLabel(DesignFont::mono(11), Tone::muted, m_session))
    , m_details(new QVBoxLayout)
    , m_note(new ToneLabel(DesignFont::body(12), Tone::muted, m_session))
    , m_tasks(new MonoButton(u"오늘 할 일에서 보기"_s, MonoButtonStyle{.compact = true}, m_session))
    , m_rest(new ToneLabel(DesignFont::body(13), Tone::muted, this))
{
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_title);
    lines->addWidget(m_facts);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(m_symbol, 0, Qt::AlignVCenter);
    header->addLayout(lines, 1);
    m_details->setSpacing(3);
    m_note->setWordWrap(true);
    m_title->setWordWrap(true);

    auto *session = new QVBoxLayout(m_session);
    session->setContentsMargins(0, 0, 0, 0);
    session->setSpacing(10);
    session->addLayout(header);
    session->addLayout(m_details);
    session->addWidget(m_note);
    session->addWidget(m_tasks, 0, Qt::AlignLeft);
    connect(m_tasks, &QAbstractButton::clicked, this, &WorkoutCard::showTasksRequested);
    m_rest->setWordWrap(true);

    column()->addWidget(new SectionLabel(u"오늘 운동"_s, this));
    column()->addWidget(m_session);
    column()->addWidget(m_rest);
}

QStringList WorkoutCard::detailLines() const
{
    QStringList lines;
    for (int i = 0; i < m_details->count(); ++i) {
        // Each item is a row holding a dot and a text, both ToneLabels; only the text carries the
        // object name, so the search passes over the dot.
        if (const auto *line = m_details->itemAt(i)->widget()->findChild<ToneLabel *>(u"detail"_s))
            lines.append(line->text());
    }
    return lines;
}

void WorkoutCard::setDay(const DietProfile &profile, const DietDay &day)
{
    m_session->setVisible(day.workout.has_value());
    m_rest->setVisible(!day.workout);
    // The early return leaves the last session's texts and rows in place but hidden; the next day
    // with a workout overwrites them.
    if (!day.workout) {
        m_rest->setText(DietTexts::restLine(Diet::isRunning(profile, day.today)));
        return;
    }
    const Diet::Session &session = day.workout->session;
    m_symbol->setSymbol(Diet::icon(session.workout));
    m_title->setText(DietTexts::workoutTitle(session));
    m_facts->setText(DietTexts::factsLine(session, profile.workoutStart()));
    m_note->setText(day.workout->note);
    // A note stands out only when the session carries extra kilocalories; at 0 it stays muted.
    m_note->setTone(day.workout->extraKcal > 0 ? Tone::text : Tone::muted);
    m_tasks->setVisible(profile.makesTasks());

    // The old rows must go before new ones are added, or each call would append its details to
    // those of the one before.
    LayoutItems::clear(m_details, LayoutItems::Disposal::now);
    for (const QString &detail : session.details) {
        auto *row = new QWidget(m_session);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto *dot = new ToneLabel(DesignFont::body(12), Tone::accent, row);
        dot->setText(u"·"_s);
        auto *text = new ToneLabel(DesignFont::body(12), Tone::text, row);
        // detailLines() looks the label up by this name, so the two must change together.
        text->setObjectName(u"detail"_s);
        text->setText(detail);
        text->setWordWrap(true);
        line->addWidget(dot, 0, Qt::AlignTop);
        line->addWidget(text, 1);
        m_details->addWidget(row);
    }
}
