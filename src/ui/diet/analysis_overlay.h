#pragma once

#include <QDateTime>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>

class Clock;
class ClockTimer;
class MonoButton;
class ToneLabel;

// Dims the whole diet tab while a meal photo is estimated: a card with a spinner, what is going
// on, the seconds since the estimate began (once a second) and the button that gives up and types
// the meal by hand. It covers its parent and follows its size.
class AnalysisOverlay : public QWidget
{
    Q_OBJECT

public:
    AnalysisOverlay(Clock &clock, QWidget *parent);
    ~AnalysisOverlay() override;

    // Shows the overlay counting from `start`.
    void start(const QDateTime &start);
    void stop();

    ToneLabel *secondsLabel() const { return m_seconds; }
    MonoButton *cancelButton() const { return m_cancel; }
    // The backdrop: black at 50 % in a dark theme, at 15 % in a light one.
    static QColor dimColor(bool dark);

Q_SIGNALS:
    // "취소하고 직접 입력".
    void cancelRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showSeconds();

    Clock &m_clock;
    std::unique_ptr<ClockTimer> m_tick;
    QDateTime m_start;
    QWidget *m_card;
    QWidget *m_spinner;
    ToneLabel *m_seconds;
    MonoButton *m_cancel;
    QVariantAnimation m_turn;
};
