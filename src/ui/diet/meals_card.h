#pragma once

#include "core/sync/sync_wire.h"
#include "ui/diet/diet_card.h"

#include <QList>
#include <optional>

class DietLog;
class DietProgressBar;
class MealRow;
class MonoButton;
class QVBoxLayout;
class ToneLabel;
struct DietDay;

// The dashboard's card of today's meals: what was eaten against the plan's intake, the estimate
// status of the account, the buttons that add a meal, the photo flow's last notice and the list of
// the day's meals (or a hint while there is none).
class MealsCard : public DietCard
{
    Q_OBJECT

public:
    explicit MealsCard(QWidget *parent = nullptr);

    void setDay(const DietDay &day);
    void setAILine(const QString &line);
    // The photo flow's notice; nothing hides the line.
    void setMessage(const std::optional<QString> &message);

    ToneLabel *aiLabel() const { return m_ai; }
    ToneLabel *intakeLabel() const { return m_intake; }
    ToneLabel *targetLabel() const { return m_target; }
    ToneLabel *balanceLabel() const { return m_balance; }
    DietProgressBar *bar() const { return m_bar; }
    MonoButton *photoButton() const { return m_photo; }
    MonoButton *manualButton() const { return m_manual; }
    ToneLabel *messageLabel() const { return m_message; }
    ToneLabel *emptyHint() const { return m_empty; }
    QList<MealRow *> rows() const { return m_rows; }

Q_SIGNALS:
    void photoRequested();
    void manualRequested();
    void mealOpened(DietLog *meal);
    void mealDeleteRequested(DietLog *meal);

private:
    void setMeals(const QList<DietLog *> &meals);

    ToneLabel *m_ai;
    ToneLabel *m_intake;
    ToneLabel *m_target;
    ToneLabel *m_balance;
    DietProgressBar *m_bar;
    MonoButton *m_photo;
    MonoButton *m_manual;
    ToneLabel *m_message;
    QVBoxLayout *m_list;
    ToneLabel *m_empty;
    QList<DietLog *> m_meals;
    QList<MealRow *> m_rows;
};
