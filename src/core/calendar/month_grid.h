#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

struct DayData;
class TaskItem;

// The month page of the calendar: six weeks of day cells, each listing its day's events, study
// blocks and open tasks as one-line chips.
namespace MonthGrid {

// The 42 days of the page of `date`'s month, from the first day (`firstWeekday`, clamped to
// 1 ... 7) of the week that holds the 1st.
QList<QDateTime> days(const QDateTime &date, int firstWeekday);
// The caption of header column `column` (0 ... 6): "SUN" ... "SAT" from the first weekday on.
QString weekdayLabel(int column, int firstWeekday);
// A Sunday, or a day with an all-day public holiday: its number is drawn in the danger colour.
bool isRed(const QDateTime &day, const DayData &data);

// One line of a cell, also of the week's and the day's all-day strips.
struct Chip
{
    // The bar's colour: the theme's text, danger, muted or accent colour, or the project's.
    enum class Bar { text, danger, muted, accent, project };

    QString title;
    Bar bar = Bar::text;
    TaskItem *project = nullptr; // for Bar::project
    bool muted = false;

    bool operator==(const Chip &) const = default;
};

// The day's events ("HH:mm title" when timed, by kind), then its study blocks ("HH:mm project"),
// then its open tasks (the bare title).
QList<Chip> chips(const DayData &data);
// The chip lines a cell of `height` pixels has room for.
int chipRows(double height);
// How many of `count` chips a cell with `rows` lines shows: all when they fit, else one line less
// to leave room for the "+n" line.
int shownChips(int count, int rows);

} // namespace MonthGrid
