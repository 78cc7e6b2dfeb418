#pragma once

#include "core/calendar/range_data.h"
#include "ui/design/theme.h"
#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QWidget>

class CalendarRangeFeed;
class DayPanel;
class QScrollArea;

// The six weeks of the month page, painted: a row of weekday captions, then 42 day cells with
// their chips and a "+n" line where they do not fit. The page is kept as a picture and painted
// again only when its days, size, look or today changed, so showing it once more (coming back to
// the tab) costs a copy of its pixels; a day whose data changed, or that the selection left or
// reached, is painted again alone. A click selects a day, a double click opens it in the day view,
// a dropped task moves to the day.
class MonthGridView : public QWidget
{
    Q_OBJECT

public:
    explicit MonthGridView(const ShellEnvironment &environment, QWidget *parent = nullptr);

    // The page's days (42), the first of its month, the first weekday and each day's slice.
    void setPage(const QList<QDateTime> &days, const QDateTime &monthStart, int firstWeekday,
        const QList<DayData> &slices);
    // New slices for the same page, of which only the days at `changed` draw differently.
    void setSlices(const QList<DayData> &slices, const QList<int> &changed);
    const QList<QDateTime> &days() const { return m_days; }
    // What each day's cell draws from, in the order of days(): the day's slice without its notes,
    // which no cell shows.
    const QList<DayData> &slices() const { return m_slices; }
    // The height of the weekday captions' row.
    int headerHeight() const;
    // The cell of day `index` (0 ... 41).
    QRectF cellRect(int index) const;
    // The day under a point; -1 outside the cells.
    int dayAt(const QPointF &point) const;
    // How many day cells were painted since the view was made, a whole page counting 42: showing
    // the kept picture paints none.
    qint64 cellsPainted() const { return m_cellsPainted; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // What the kept picture of the page was painted for, beside the page itself.
    struct Painted
    {
        QSize size;
        qreal ratio = 0;
        Theme theme;
        QDateTime selectedDay;
        QDateTime today;
        bool operator==(const Painted &) const = default;
    };

    // Repaints the days the selection left and reached.
    void followSelection();
    void paintPage(QPainter &painter, const Theme &theme) const;
    void paintLines(QPainter &painter, const Theme &theme) const;
    void paintCell(QPainter &painter, int index, const Theme &theme) const;
    // The selected day's outline, over the grid lines along its cell's edges; nothing for another day.
    void paintOutline(QPainter &painter, int index, const Theme &theme) const;
    bool inShownMonth(const QDateTime &day) const;
    // The pixels whose centres lie in the cell, as a fill of the whole page gives them; its right
    // column and bottom row are the grid lines.
    QRect cellPixels(int index) const;

    ShellEnvironment m_environment;
    QList<QDateTime> m_days;
    QDateTime m_monthStart;
    int m_firstWeekday = 1;
    QList<DayData> m_slices;
    QPixmap m_picture;
    Painted m_painted;
    // The cells to paint again on the kept picture.
    QList<int> m_stale;
    mutable qint64 m_cellsPainted = 0;
};

// The calendar tab in month mode: the month grid of the selected date, and beside it in medium and
// wide windows the selected day's panel, 300 wide on the side colour.
class MonthScreen : public QWidget
{
    Q_OBJECT

public:
    explicit MonthScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
    ~MonthScreen() override;

    void setLayoutClass(LayoutClass layout);
    MonthGridView *grid() const { return m_grid; }
    // Null in a narrow window.
    DayPanel *panel() const;
    const CalendarRangeFeed &feed() const { return *m_feed; }

private:
    // Follows the selected date and the first weekday: a new page when the range moves.
    void followSelection();
    // Draws `data` again: after a build (`built`), also the days that hold a record it followed.
    void show(const RangeData &data, bool built);

    ShellEnvironment m_environment;
    CalendarRangeFeed *m_feed;
    MonthGridView *m_grid;
    QWidget *m_divider;
    QScrollArea *m_side;
    DayPanel *m_panel;
    QList<QDateTime> m_days;
    // What the day panel shows.
    DayData m_panelData;
};
