#pragma once

#include "ui/diet/diet_card.h"

class DietProfile;
class DietProgressBar;
class MonoButton;
class ToneLabel;
class WeightChart;
struct DietDay;

// The dashboard's first card: the current weight against the goal, the progress bar from the start
// weight, where today stands on the goal line and the weight chart.
class WeightCard : public DietCard
{
    Q_OBJECT

public:
    explicit WeightCard(QWidget *parent = nullptr);

    void setDay(const DietProfile &profile, const DietDay &day);

    MonoButton *recordButton() const { return m_record; }
    ToneLabel *currentLabel() const { return m_current; }
    ToneLabel *goalLabel() const { return m_goal; }
    ToneLabel *remainderLabel() const { return m_remainder; }
    DietProgressBar *bar() const { return m_bar; }
    ToneLabel *statusLabel() const { return m_status; }
    WeightChart *chart() const { return m_chart; }

Q_SIGNALS:
    void recordRequested();

private:
    MonoButton *m_record;
    ToneLabel *m_current;
    ToneLabel *m_goal;
    ToneLabel *m_remainder;
    DietProgressBar *m_bar;
    ToneLabel *m_status;
    WeightChart *m_chart;
};
