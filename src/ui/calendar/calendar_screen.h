#pragma once

#include "ui/state/calendar_mode.h"
#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QWidget>

class CalendarAccessNotice;
class MonoSegmented;
class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;
class WrappedLabel;

// The header of the calendar tab: the title of the shown period, the mode picker, the colour
// legend (month mode, medium and wide windows) and "오늘", "‹", "›".
class CalendarHeaderRow : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarHeaderRow(const ShellEnvironment &environment, QWidget *parent = nullptr);

    void setLayoutClass(LayoutClass layout);
    // The title's texts as shown, left to right.
    QStringList titleTexts() const;
    bool showsLegend() const;
    MonoSegmented *modePicker() const { return m_modes; }
    QAbstractButton *todayButton() const { return m_today; }
    QAbstractButton *previousButton() const { return m_previous; }
    QAbstractButton *nextButton() const { return m_next; }

private:
    void render();

    ShellEnvironment m_environment;
    LayoutClass m_layout = LayoutClass::wide;
    QHBoxLayout *m_titleRow;
    WrappedLabel *m_title;
    WrappedLabel *m_subtitle;
    WrappedLabel *m_ordinal;
    MonoSegmented *m_modes;
    QWidget *m_legend;
    QAbstractButton *m_today;
    QAbstractButton *m_previous;
    QAbstractButton *m_next;
};

// The calendar tab: the header, the access notice while calendar access is not full, and the
// day, week or month view of the calendar mode (only the one shown exists).
class CalendarScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);

    CalendarHeaderRow *header() const { return m_header; }
    CalendarAccessNotice *notice() const { return m_notice; }
    // The view of the current mode.
    QWidget *period() const { return m_period; }

Q_SIGNALS:
    // The notice asks for the calendar settings.
    void settingsRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showMode(CalendarMode mode);
    void applyLayout();

    ShellEnvironment m_environment;
    QVBoxLayout *m_column;
    CalendarHeaderRow *m_header;
    CalendarAccessNotice *m_notice;
    QWidget *m_period = nullptr;
    LayoutClass m_layout = LayoutClass::wide;
};
