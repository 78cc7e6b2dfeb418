#pragma once

#include <QWidget>
#include <memory>

class Clock;
class ClockTimer;
class Dot;
class MonoBorder;
class QAbstractButton;
class QLabel;
class SpeechInput;
class WrappedLabel;

// The bar shown while a capture runs: a dot that follows the input level, a running clock, the
// state, cancel and done buttons, the warning of a silent microphone, and the live transcript (the
// owner's hint while there is none). The owner decides when it is shown and what its two buttons
// do.
class VoiceCaptureBar : public QWidget
{
    Q_OBJECT

public:
    // "mm:ss" of whole seconds; the minutes do not wrap.
    static QString clock(double seconds);

    // `speech` and `clock` must outlive the bar.
    VoiceCaptureBar(SpeechInput &speech, Clock &clock, const QString &hint, const QString &doneLabel,
        QWidget *parent = nullptr);
    ~VoiceCaptureBar() override;

    // What the bar shows, for tests.
    QString clockText() const;
    QString stateText() const;
    QString shownText() const;
    bool showsHint() const;
    bool showsWarning() const;
    qreal dotOpacity() const;
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *doneButton() const { return m_done; }

Q_SIGNALS:
    void cancelled();
    void done();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void refreshClock();

    SpeechInput &m_speech;
    Clock &m_clock;
    QString m_hint;
    std::unique_ptr<ClockTimer> m_tick;
    MonoBorder *m_border;
    Dot *m_dot;
    QLabel *m_clockLabel;
    QLabel *m_state;
    QAbstractButton *m_cancel;
    QAbstractButton *m_done;
    WrappedLabel *m_warning;
    WrappedLabel *m_transcript;
};
