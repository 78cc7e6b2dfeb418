#pragma once

#include "core/calendar/range_data.h"
#include "core/calendar/time_grid_gestures.h"
#include "core/calendar/time_grid_model.h"
#include "ui/state/shell_environment.h"

#include <QPointer>
#include <QScrollArea>
#include <chrono>
#include <memory>

class ClockTimer;
class PopoverFrame;
class QMessageBox;

// The board of the hour grid: 24 hour rows of one or seven day columns beside a gutter of hour
// labels, every timed entry of a day as a card placed side by side where entries overlap, the
// span being drawn, and a line at the current time. All painted here, from a layout worked out
// when the data changes: a mouse move only repaints. Presses, drags, clicks, double clicks and
// dropped tasks are handled here through TimeGridGestures.
class TimeGridCanvas : public QWidget
{
    Q_OBJECT

public:
    // The strip above the first hour line, so that a label standing over its line shows whole,
    // the now line's (the higher of the two) at 00:00 too.
    static constexpr double topInset = 7;
    // The strip below the last hour line: the part of the now line's label that hangs below its
    // line, so that the label shows whole up to 23:59 too.
    double bottomInset() const;

    TimeGridCanvas(const ShellEnvironment &environment, double gutter, QWidget *parent = nullptr);

    void setDays(const QList<QDateTime> &days, const RangeData &data);
    const QList<QDateTime> &days() const { return m_days; }
    // The entries of each day with their columns, in the order they are laid out.
    const QList<QList<PlacedEntry>> &placed() const { return m_placed; }
    void setHourHeight(double hourHeight);
    GridMetrics metrics() const;
    // The moment of the now line.
    QDateTime now() const { return m_now; }
    void setNow(const QDateTime &now);
    // The hours whose labels the gutter shows: 01:00 to 23:00, less any the now line's time label
    // would cover.
    QList<int> shownHourLabels() const;
    // Where an hour's label is drawn: in the gutter, standing a little over its line.
    QRectF hourLabelBox(int hour, const GridMetrics &metrics) const;
    // The box of the now line's time label, when today is shown.
    std::optional<QRectF> nowLabelBox(const GridMetrics &metrics) const;
    const TimeGridGestures &gestures() const { return m_gestures; }

    // The card of an entry of day `day` as drawn now, a drag in progress included.
    QRectF blockRect(const PlacedEntry &placed, int day) const;
    struct Hit
    {
        PlacedEntry placed;
        int day = 0;
        bool handle = false; // on the resize strip along the bottom edge
    };
    // The card under a point, the one drawn on top first.
    std::optional<Hit> hitTest(const QPointF &point) const;

    // Opens the details of an event entry beside its card, as a click on it does.
    void openDetail(const GridEntry &entry, int day);
    // The popover or the study dialog while one is open.
    PopoverFrame *detail() const;
    QMessageBox *studyDialog() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void paintBackground(QPainter &painter, const GridMetrics &metrics) const;
    void paintPreview(QPainter &painter, const GridMetrics &metrics) const;
    void paintNowLine(QPainter &painter, const GridMetrics &metrics) const;
    // The index of today among the days, or -1.
    int todayIndex() const;
    bool isDragged(const PlacedEntry &placed, int day) const;
    void click(const GridEntry &entry, int day);
    void openStudyDialog(TaskItem &project);

    ShellEnvironment m_environment;
    double m_gutter;
    double m_hourHeight = 44;
    QList<QDateTime> m_days;
    QList<QList<PlacedEntry>> m_placed;
    QDateTime m_now;
    TimeGridGestures m_gestures;
    QPointer<PopoverFrame> m_detail;
    QPointer<QMessageBox> m_studyDialog;
};

// The hour grid of the week and day views: the board in a vertical scroll area, rows of at least
// 44 pixels that fill the height between the strips above and below when it allows, opened at a useful hour,
// the now line moved every 30 seconds.
class TimeGrid : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr double minimumHourHeight = 44;
    static constexpr std::chrono::seconds nowInterval{30};

    TimeGrid(const ShellEnvironment &environment, double gutter = 56, QWidget *parent = nullptr);
    ~TimeGrid() override;

    // A change of the first day scrolls to the opening hour again.
    void setDays(const QList<QDateTime> &days, const RangeData &data);
    TimeGridCanvas *canvas() const { return m_canvas; }
    // The hour at the top when the grid opens: before the current hour when it shows today, else
    // the "dayStartHour" setting.
    int initialHour() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scrollWhenLaidOut();
    void openDemoDetail();

    ShellEnvironment m_environment;
    TimeGridCanvas *m_canvas;
    std::unique_ptr<ClockTimer> m_nowTimer;
    bool m_scrollPending = true;
    bool m_demoDetailPending;
};
