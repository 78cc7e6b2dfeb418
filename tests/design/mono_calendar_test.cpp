/*
 * Tests the calendar's header, size and colours. Months are changed through the header's own
 * buttons and read back from the title. Layout is measured in a shown window at the size hint,
 * while colours are read from the text formats and palette without showing anything.
 */
#include "ui/design/icon_button.h"
#include "ui/design/mono_calendar.h"
#include "ui/design/theme_scope.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTest>
#include <QTextCharFormat>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(MonoCalendar, NamesTheMonthAndStepsThroughMonths)
{
    MonoCalendar calendar;
    // December makes the first step cross into 2027, and the two steps back cross the year again
    // to reach November.
    calendar.setSelectedDate(QDate(2026, 12, 19));
    EXPECT_EQ(calendar.title(), u"2026년 12월"_s);
    calendar.nextButton()->click();
    EXPECT_EQ(calendar.title(), u"2027년 1월"_s);
    calendar.previousButton()->click();
    calendar.previousButton()->click();
    EXPECT_EQ(calendar.title(), u"2026년 11월"_s);
    EXPECT_FALSE(calendar.isNavigationBarVisible()) << "the header stands in for the stock bar";
    EXPECT_EQ(calendar.verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
}

TEST(MonoCalendar, AtItsSizeShowsEveryWeekUnderItsHeader)
{
    QWidget window;
    auto *calendar = new MonoCalendar(&window);
    calendar->setSelectedDate(QDate(2026, 12, 19));
    // The calendar is not in a layout, so it is given its hint by hand and the window is fitted
    // around it.
    calendar->resize(calendar->sizeHint());
    window.resize(calendar->size());
    window.show();
    // The view places its rows when it is really shown; measuring earlier could read stale
    // positions.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // QCalendarWidget keeps its day grid in an internal item view, reachable only by searching the
    // children.
    const auto *days = calendar->findChild<QAbstractItemView *>();
    ASSERT_NE(days, nullptr);
    // The weekday names and six weeks, none cut off at the bottom.
    EXPECT_EQ(days->verticalScrollBar()->maximum(), 0);
    const QModelIndex lastWeek = days->model()->index(days->model()->rowCount() - 1, 0);
    EXPECT_LE(days->visualRect(lastWeek).bottom(), days->viewport()->height());
}

TEST(MonoCalendar, TakesItsColoursFromTheThemeAroundIt)
{
    QWidget host;
    auto *calendar = new MonoCalendar(&host);
    // The same calendar goes through both themes, so the second round also shows that it drops the
    // first one's colours.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        const Theme theme = Theme::make(dark, AccentChoice::green, SurfaceTheme::mono);
        ThemeScope::set(&host, theme);
        EXPECT_EQ(calendar->headerTextFormat().foreground().color(), theme.muted);
        EXPECT_EQ(calendar->weekdayTextFormat(Qt::Sunday).foreground().color(), theme.danger);
        EXPECT_EQ(calendar->weekdayTextFormat(Qt::Saturday).foreground().color(), theme.danger);
        EXPECT_EQ(calendar->palette().color(QPalette::Highlight), theme.accent) << "the picked day";
    }
}
