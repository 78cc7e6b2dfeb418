#pragma once

#include <QWidget>

class Clock;
class MonoBorder;
class QAbstractButton;
class QLabel;
class SpokenQuickAdd;
class VoiceButton;
class WrappedLabel;

// The card of a spoken task under the quick-add line: the line as heard, then "해석하는 중…" (or
// "AI가 해석하는 중…") while it is read, then the title and what was understood with the controls
// to commit (counting down), edit, speak again or cancel. It shows the draft of `voice` and runs its controls
// on it.
class VoiceDraftCard : public QWidget
{
    Q_OBJECT

public:
    // `voice` and `clock` must outlive the card.
    VoiceDraftCard(SpokenQuickAdd &voice, Clock &clock, QWidget *parent = nullptr);

    QString transcriptText() const;
    QString titleText() const;
    QString previewText() const;
    bool isInterpreting() const;
    QAbstractButton *commitButton() const;
    QAbstractButton *editButton() const;
    QAbstractButton *retryButton() const;
    QAbstractButton *cancelButton() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshFrame();

    SpokenQuickAdd &m_voice;
    Clock &m_clock;
    MonoBorder *m_frame;
    WrappedLabel *m_transcript;
    QLabel *m_interpreting;
    QWidget *m_reading;
    QLabel *m_title;
    QLabel *m_preview;
    QLabel *m_badge;
    QWidget *m_controls;
    VoiceButton *m_commit;
    VoiceButton *m_edit;
    VoiceButton *m_retry;
    VoiceButton *m_cancel;
};
