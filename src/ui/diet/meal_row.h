#pragma once

#include <QAbstractButton>

class DietLog;
class ElidedLabel;
class MealThumb;
class ToneLabel;

// One stored meal in the day's list: thumbnail, meal kind and time (and "AI" for an estimated
// meal), the title on one line and the kcal. A click opens it; its context menu deletes it.
class MealRow : public QAbstractButton
{
    Q_OBJECT

public:
    MealRow(DietLog *meal, QWidget *parent = nullptr);

    DietLog *meal() const { return m_meal; }
    // Shows the record's fields again.
    void refresh();

    QString kindText() const;
    QString timeText() const;
    bool showsAIMark() const;
    QString titleText() const;
    QString kcalText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void opened(DietLog *meal);
    void deleteRequested(DietLog *meal);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    DietLog *m_meal; // owned by the store's context, which outlives the screen
    MealThumb *m_thumb;
    ToneLabel *m_kind;
    ToneLabel *m_time;
    ToneLabel *m_ai;
    ElidedLabel *m_title;
    ToneLabel *m_kcal;
};
