#pragma once

#include <QCalendarWidget>

class IconButton;
class QLabel;

// The month calendar of the date pickers in the Mono look, in Korean: over the days a header of the
// month ("2026년 12월") in the theme's `text` with chevrons to the months before and after, on the
// calendar's own background; the weekday names in `muted`, Saturdays and Sundays in `danger`, the
// picked day on the accent that tints every picker. No week numbers. It follows the theme around
// it.
class MonoCalendar : public QCalendarWidget
{
    Q_OBJECT

public:
    explicit MonoCalendar(QWidget *parent = nullptr);

    // The month shown, as its header reads.
    QString title() const;
    IconButton *previousButton() const { return m_previous; }
    IconButton *nextButton() const { return m_next; }

    // The days' room and the header over them.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showTitle();
    void applyTheme();

    QWidget *m_header;
    QLabel *m_title;
    IconButton *m_previous;
    IconButton *m_next;
};
