#pragma once

#include <QAbstractButton>
#include <QList>
#include <QSet>
#include <QWidget>

// One weekday of the goal setup: its short name on a 30-pixel circle, `accent` with `bg` text
// while chosen, `sel` with `text` text otherwise.
class WeekdayChip : public QAbstractButton
{
    Q_OBJECT

public:
    WeekdayChip(int weekday, QWidget *parent = nullptr);

    int weekday() const { return m_weekday; }
    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_weekday;
    bool m_chosen = false;
};

// The seven weekday chips, Monday first and Sunday last, 4 pixels apart.
class WeekdayChips : public QWidget
{
    Q_OBJECT

public:
    explicit WeekdayChips(QWidget *parent = nullptr);

    void setDays(const QSet<int> &days);
    QList<WeekdayChip *> chips() const { return m_chips; }

Q_SIGNALS:
    // The chip of the weekday was pressed.
    void pressed(int weekday);

private:
    QList<WeekdayChip *> m_chips;
};
