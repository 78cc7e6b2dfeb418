/*
 * Shows a running capture of SpeechInput: a dot that follows the input level, the elapsed time,
 * the state, a warning for silent input and the words heard so far. Two paths keep it current:
 * refresh handles phase, transcript, level and silence, and refreshClock handles the start time
 * and the timer. They are separate so that frequent level changes do not restart the timer. The
 * buttons just emit cancelled and done, leaving the capture to the owner.
 */
#include "ui/voice/voice_capture_bar.h"

#include "core/voice/speech_input.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/dot.h"
#include "ui/design/mono_border.h"
#include "ui/design/plain_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"
#include "ui/voice/voice_button.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

QString VoiceCaptureBar::clock(double seconds)
{
    // Drops the fraction and raises negative times to 0, so a start slightly ahead of the clock
    // shows 00:00. 75.9 gives 01:15; there is no hour field, so 3600 gives 60:00.
    const long long s = std::max(0LL, (long long)(std::trunc(seconds)));
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", s / 60, s % 60);
    return QString::fromLatin1(text);
}

VoiceCaptureBar::VoiceCaptureBar(
    SpeechInput &speech, Clock &clock, const QString &hint, const QString &doneLabel, QWidget *parent)
    : QWidget(parent)
    , m_speech(speech)
    , m_clock(clock)
    , m_hint(hint)
    , m_tick(clock.makeTimer(Qt::PreciseTimer))
    , m_border(MonoBorder::apply(this, 5))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_dot = new Dot(QColor(), 8, this);
    // The qualified name is needed because the constructor's parameter `clock` hides the static
    // function.
    m_clockLabel
        = PlainLabel::make(VoiceCaptureBar::clock(0), DesignFont::mono(11), this, PlainLabel::Tone::muted);
    m_state = PlainLabel::make(QString(), DesignFont::mono(11), this, PlainLabel::Tone::muted);
    m_cancel = new VoiceButton(u"취소"_s, VoiceButton::Kind::plain, QSize(), this);
    m_done = new VoiceButton(doneLabel, VoiceButton::Kind::main, QSize(8, 3), this);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_clockLabel);
    row->addWidget(m_state);
    row->addStretch(1);
    row->addWidget(m_cancel);
    row->addWidget(m_done);
    column->addLayout(row);
    m_warning = new WrappedLabel(SpeechInput::silentInputText(), this);
    m_warning->setFont(DesignFont::mono(11));
    m_warning->setTone(WrappedLabel::Tone::danger);
    column->addWidget(m_warning);
    m_transcript = new WrappedLabel(QString(), this);
    m_transcript->setFont(DesignFont::body(13));
    column->addWidget(m_transcript);

    connect(m_cancel, &QAbstractButton::clicked, this, &VoiceCaptureBar::cancelled);
    connect(m_done, &QAbstractButton::clicked, this, &VoiceCaptureBar::done);
    // The loop works because the four signals have the same type; one with other parameters would
    // need its own connect, since the list could no longer be deduced.
    for (const auto signal : {&SpeechInput::phaseChanged, &SpeechInput::transcriptChanged,
             &SpeechInput::levelChanged, &SpeechInput::silentInputChanged})
        connect(&m_speech, signal, this, &VoiceCaptureBar::refresh);
    connect(&m_speech, &SpeechInput::startedAtChanged, this, &VoiceCaptureBar::refreshClock);
    connect(m_tick.get(), &ClockTimer::timeout, this, &VoiceCaptureBar::refreshClock);
    // Both run once by hand, as the capture may have started before the bar existed.
    refresh();
    refreshClock();
}

VoiceCaptureBar::~VoiceCaptureBar() = default;

QString VoiceCaptureBar::clockText() const
{
    return m_clockLabel->text();
}

QString VoiceCaptureBar::stateText() const
{
    return m_state->text();
}

QString VoiceCaptureBar::shownText() const
{
    return m_transcript->text();
}

bool VoiceCaptureBar::showsHint() const
{
    // Asks the speech input rather than the label, because refresh calls this to decide what the
    // label is to show.
    return m_speech.transcript().isEmpty();
}

bool VoiceCaptureBar::showsWarning() const
{
    return !m_warning->isHidden();
}

qreal VoiceCaptureBar::dotOpacity() const
{
    return m_dot->color().alphaF();
}

void VoiceCaptureBar::refresh()
{
    const Theme theme = ThemeScope::of(this);
    const bool listening = m_speech.phase() == SpeechInput::Phase::listening;
    QColor dot = theme.danger;
    // While listening the opacity runs from 0.4 to 1: a level of 0.5 gives 0.4 + 0.3 = 0.7, and
    // the clamp keeps levels outside 0 to 1 within that range. In other phases it rests at 0.3,
    // below the quietest listening value.
    dot.setAlphaF(listening ? 0.4 + 0.6 * std::clamp(double(m_speech.level()), 0.0, 1.0) : 0.3);
    m_dot->setColor(dot);
    m_state->setText(m_speech.phase() == SpeechInput::Phase::finishing ? u"정리하는 중…"_s : u"듣는 중"_s);
    // Finishing disables the button, so done cannot be clicked a second time while the text is
    // being completed.
    m_done->setEnabled(listening);
    m_warning->setHidden(!m_speech.silentInput());
    QColor outline = theme.danger;
    outline.setAlphaF(0.6);
    m_border->setColor(outline);
    const bool hint = showsHint();
    // The hint stands in until the first words arrive, in the muted tone so that it is not taken
    // for dictated text.
    m_transcript->setText(hint ? m_hint : m_speech.transcript());
    m_transcript->setTone(hint ? WrappedLabel::Tone::muted : WrappedLabel::Tone::text);
}

void VoiceCaptureBar::refreshClock()
{
    const QDateTime started = m_speech.startedAt();
    // An invalid start time means no capture is running; the label then goes back to 00:00.
    m_clockLabel->setText(clock(started.isValid() ? started.msecsTo(m_clock.now()) / 1000.0 : 0));
    // Ticks once a second while a capture runs.
    if (started.isValid())
        m_tick->start(std::chrono::milliseconds(1000 - started.msecsTo(m_clock.now()) % 1000));
    else
        m_tick->stop();
}

void VoiceCaptureBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The dot and the outline hold colours computed from the theme, so a theme change has to run
    // refresh again; the clock is not affected.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
}
