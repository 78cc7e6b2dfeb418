/*
 * Mirrors the draft held by SpokenQuickAdd and passes the button clicks straight back to it. The
 * card keeps no draft state of its own: each draftChanged runs refresh, which shows either the
 * interpreting line or the reading with its controls, depending on whether the draft has a result.
 * The text getters read the widgets back, so they report what refresh last put there.
 */
#include "ui/tasks/voice_draft_card.h"

#include "core/tasks/quick_add.h"
#include "core/voice/spoken_quick_add.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_border.h"
#include "ui/design/plain_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"
#include "ui/voice/voice_button.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Used by the three outlined buttons. VoiceButton adds it on both sides, so a title grows by 20 in
// width and 6 in height.
constexpr QSize buttonPadding(10, 3);

} // namespace

// m_reading and m_controls are parents of the widgets listed after them and must stay declared
// before those in the class. The commit button starts without a title because refresh writes it
// with the countdown.
VoiceDraftCard::VoiceDraftCard(SpokenQuickAdd &voice, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_voice(voice)
    , m_clock(clock)
    , m_frame(MonoBorder::apply(this, 5))
    , m_transcript(new WrappedLabel(QString(), this))
    , m_interpreting(PlainLabel::make(QString(), DesignFont::mono(11), this, PlainLabel::Tone::muted))
    , m_reading(new QWidget(this))
    , m_title(PlainLabel::make(QString(), DesignFont::body(14, QFont::DemiBold), m_reading))
    , m_preview(PlainLabel::make(QString(), DesignFont::mono(12), m_reading))
    , m_badge(
          PlainLabel::make(u"AI"_s, DesignFont::mono(9, QFont::DemiBold), m_reading, PlainLabel::Tone::muted))
    , m_controls(new QWidget(this))
    , m_commit(new VoiceButton(QString(), VoiceButton::Kind::main, buttonPadding, m_controls))
    , m_edit(new VoiceButton(u"수정"_s, VoiceButton::Kind::secondary, buttonPadding, m_controls))
    , m_retry(new VoiceButton(u"다시 말하기"_s, VoiceButton::Kind::secondary, buttonPadding, m_controls))
    , m_cancel(new VoiceButton(u"취소"_s, VoiceButton::Kind::plain, QSize(), m_controls))
{
    refreshFrame();
    m_transcript->setFont(DesignFont::mono(11));
    m_transcript->setTone(WrappedLabel::Tone::muted);
    // Taking the colour from a palette role lets the preview follow the palette; refreshFrame has
    // to recolour just the frame.
    m_preview->setForegroundRole(QPalette::Link);
    m_badge->setContentsMargins(4, 1, 4, 1);
    MonoBorder::apply(m_badge, 3);

    auto *reading = new QHBoxLayout(m_reading);
    reading->setContentsMargins(0, 0, 0, 0);
    reading->setSpacing(8);
    reading->addWidget(m_title);
    reading->addWidget(m_preview);
    reading->addStretch(1);
    reading->addWidget(m_badge);

    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    controls->addWidget(m_commit);
    controls->addWidget(m_edit);
    controls->addWidget(m_retry);
    controls->addStretch(1);
    controls->addWidget(m_cancel);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(m_transcript);
    column->addWidget(m_interpreting, 0, Qt::AlignHCenter);
    column->addWidget(m_reading);
    column->addWidget(m_controls);

    // The slots belong to the voice object, so a click changes nothing in the card until
    // draftChanged arrives.
    connect(m_commit, &QAbstractButton::clicked, &m_voice, &SpokenQuickAdd::commitDraft);
    connect(m_edit, &QAbstractButton::clicked, &m_voice, &SpokenQuickAdd::editDraft);
    connect(m_retry, &QAbstractButton::clicked, &m_voice, &SpokenQuickAdd::startVoice);
    connect(m_cancel, &QAbstractButton::clicked, &m_voice, &SpokenQuickAdd::cancelDraft);
    connect(&m_voice, &SpokenQuickAdd::draftChanged, this, &VoiceDraftCard::refresh);
    // Fills the card from a draft that may already exist, since no signal would announce it.
    refresh();
}

void VoiceDraftCard::refresh()
{
    const std::optional<SpokenQuickAdd::Draft> &draft = m_voice.draft();
    // Without a draft the widgets keep their last contents; showing or hiding the card itself is
    // not done here.
    if (!draft)
        return;
    m_transcript->setText(u"“"_s + draft->transcript + u"”"_s);
    // A draft without a result is still being interpreted. The interpreting line and the pair of
    // reading and controls are therefore never shown together.
    const bool read = draft->result.has_value();
    m_interpreting->setText(m_voice.readsWithAI() ? u"AI가 해석하는 중…"_s : u"해석하는 중…"_s);
    m_interpreting->setVisible(!read);
    m_reading->setVisible(read);
    m_controls->setVisible(read);
    // The lines below dereference the result, so they must stay behind this return.
    if (!read)
        return;
    m_title->setText(draft->result->title);
    // The preview is worked out against the present time, which is why the card needs the clock.
    m_preview->setText(QuickAdd::preview(*draft->result, m_clock.now()));
    // An empty preview is hidden rather than left blank, so the row does not spend its spacing of
    // 8 on it.
    m_preview->setVisible(!m_preview->text().isEmpty());
    m_badge->setVisible(draft->source == TaskInterpreter::Source::ai);
    // With 3 seconds left the title reads "등록 · 3". The number comes from the draft; the card runs
    // no timer.
    m_commit->setText(u"등록 · %1"_s.arg(draft->secondsLeft));
    // The size hint is measured from the title, so going from 10 to 9 makes the button narrower
    // and the row has to be laid out again.
    m_commit->updateGeometry();
}

void VoiceDraftCard::refreshFrame()
{
    // The frame stores a finished colour, the accent at 60 % opacity, so it must be computed again
    // when the theme changes.
    QColor frame = ThemeScope::of(this).accent;
    frame.setAlphaF(0.6f);
    m_frame->setColor(frame);
}

void VoiceDraftCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshFrame();
}

QString VoiceDraftCard::transcriptText() const
{
    return m_transcript->text();
}

QString VoiceDraftCard::titleText() const
{
    // isHidden tells whether this widget itself was hidden, not whether it is on screen, so the
    // answer also holds while the card's window is not shown. The label keeps its old text while
    // hidden, hence the empty string.
    return m_reading->isHidden() ? QString() : m_title->text();
}

QString VoiceDraftCard::previewText() const
{
    return m_preview->isHidden() ? QString() : m_preview->text();
}

bool VoiceDraftCard::isInterpreting() const
{
    return !m_interpreting->isHidden();
}

QAbstractButton *VoiceDraftCard::commitButton() const
{
    return m_commit;
}

QAbstractButton *VoiceDraftCard::editButton() const
{
    return m_edit;
}

QAbstractButton *VoiceDraftCard::retryButton() const
{
    return m_retry;
}

QAbstractButton *VoiceDraftCard::cancelButton() const
{
    return m_cancel;
}
