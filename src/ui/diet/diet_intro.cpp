/*
 * Lays out the invitation from small label helpers and passes the button's click on as a signal.
 * It opens nothing itself; whoever listens to that signal shows the goal setup.
 */
#include "ui/diet/diet_intro.h"

#include "ui/design/design_font.h"
#include "ui/design/mono_button.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_texts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Tone = ToneLabel::Tone;

namespace {

// Makes one row of the list. The labels belong to `parent`, but the row itself has no owner until
// the caller adds it to another layout.
QLayout *bullet(const QString &text, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *dot = new ToneLabel(DesignFont::body(13), Tone::accent, parent);
    dot->setText(u"·"_s);
    auto *line = new ToneLabel(DesignFont::body(13), Tone::text, parent);
    line->setText(text);
    line->setWordWrap(true);
    // Top alignment keeps the dot beside the first line when the text wraps; the stretch of 1
    // gives the text the remaining width.
    row->addWidget(dot, 0, Qt::AlignTop);
    row->addWidget(line, 1);
    return row;
}

ToneLabel *paragraph(const QFont &font, Tone tone, const QString &text, QWidget *parent)
{
    auto *label = new ToneLabel(font, tone, parent);
    label->setText(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

DietIntro::DietIntro(QWidget *parent)
    : QWidget(parent)
    , m_setup(new MonoButton(u"목표 정하기"_s, MonoButtonStyle{.filled = true}, this))
{
    // This layout has no parent yet; the column takes it over in `addLayout` below.
    auto *bullets = new QVBoxLayout;
    bullets->setSpacing(6);
    bullets->addLayout(bullet(u"식사 전에 사진을 찍으면 AI가 예상 칼로리를 계산해요 (승인된 계정)"_s, this));
    bullets->addLayout(bullet(u"많이 먹은 날은 운동 시간을 늘려 드려요"_s, this));
    bullets->addLayout(bullet(u"몸무게를 기록하면 목표선과 비교해 보여 드려요"_s, this));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(paragraph(
        DesignFont::body(18, QFont::DemiBold), Tone::text, u"다이어트 계획을 세워 볼까요?"_s, this));
    column->addWidget(paragraph(DesignFont::body(13), Tone::muted,
        u"지금 몸무게, 목표, 기간을 정하면 하루에 먹을 칼로리와 운동 스케줄을 짜 드려요. 운동은 오늘 할 일과 캘린더에 들어갑니다."_s,
        this));
    column->addLayout(bullets);
    column->addSpacing(4);
    // Left alignment keeps the button at its natural width instead of stretching it across the
    // column.
    column->addWidget(m_setup, 0, Qt::AlignLeft);
    column->addWidget(paragraph(DesignFont::body(11), Tone::muted, DietTexts::disclaimer(), this));
    connect(m_setup, &QAbstractButton::clicked, this, &DietIntro::setupRequested);
}
