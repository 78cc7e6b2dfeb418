#pragma once

#include "ui/diet/diet_card.h"

class DietProfile;
class MonoButton;
class QVBoxLayout;
class SymbolView;
class ToneLabel;
struct DietDay;

// The dashboard's card of today's workout: the planned session with its details, why it looks as
// it does, and the way to the task list where its task stands; or a line for a day without one.
class WorkoutCard : public DietCard
{
    Q_OBJECT

public:
    explicit WorkoutCard(QWidget *parent = nullptr);

    void setDay(const DietProfile &profile, const DietDay &day);

    QWidget *sessionBlock() const { return m_session; }
    ToneLabel *titleLabel() const { return m_title; }
    ToneLabel *factsLabel() const { return m_facts; }
    QStringList detailLines() const;
    ToneLabel *noteLabel() const { return m_note; }
    MonoButton *tasksButton() const { return m_tasks; }
    ToneLabel *restLabel() const { return m_rest; }

Q_SIGNALS:
    // "오늘 할 일에서 보기".
    void showTasksRequested();

private:
    QWidget *m_session;
    SymbolView *m_symbol;
    ToneLabel *m_title;
    ToneLabel *m_facts;
    QVBoxLayout *m_details;
    ToneLabel *m_note;
    MonoButton *m_tasks;
    ToneLabel *m_rest;
};
