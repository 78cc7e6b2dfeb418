/*
 * Checks what a calendar card says and how much of it fits, through static calls to GridBlockView
 * and without building a card. The fixture's helpers make an entry, and style() turns entry,
 * height and theme into the title, subtitle, tint and fill that are compared. Height rules are
 * tested twice: as plain thresholds, then against the real font metrics. The last test cuts titles
 * to a card's width. Expected times come from the entry itself, so the dates in the helpers and in
 * the expected strings have to change together.
 */
#include "ui/calendar/grid_block_view.h"
#include "ui_calendar/calendar_view_fixture.h"

#include <QFontMetricsF>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

class GridBlockViewTest : public CalendarViewFixture
{
protected:
    const Theme light = Theme::make(false, AccentChoice::green, SurfaceTheme::mono);
    const Theme dark = Theme::make(true, AccentChoice::green, SurfaceTheme::mono);

    // Gives a quarter-hour event, 09:00 to 09:15 on March 11, which is where the time range in the
    // expected subtitles comes from.
    GridEntry event(const QString &title, const QString &location, const CalendarInfo &calendar) const
    {
        CalendarEvent e;
        e.title = title;
        e.location = location;
        e.startDate = at(3, 11, 9);
        e.endDate = at(3, 11, 9, 15);
        e.calendar = calendar;
        return GridEntry::ofEvent(e);
    }
    // Takes its times from here and not from the task, so a task due elsewhere would still read
    // 14:00–14:30. The entry holds a plain pointer, so the task must outlive it.
    GridEntry taskEntry(TaskItem *task, bool copy) const
    {
        GridEntry entry;
        entry.source = GridEntry::Source::task;
        entry.task = task;
        entry.start = at(3, 11, 14);
        entry.end = at(3, 11, 14, 30);
        entry.repeatCopy = copy;
        return entry;
    }
};

} // namespace

TEST_F(GridBlockViewTest, DescribesEventsByKindPlaceAndAccount)
{
    // With neither a source nor a title the account part is empty, yet the separator stays: the
    // subtitle ends in "· ".
    CalendarInfo noAccount = m_personal;
    noAccount.source.reset();
    noAccount.title = QString();
    CalendarInfo holiday = m_holidays;
    holiday.title = u"Holidays in Korea"_s;
    const struct
    {
        // The null place and the empty place both drop the place part with its separator. The two
        // holiday rows differ in the first letter of the title alone: "Christmas" gets the danger
        // colour and "christmas" the muted one, so the match on names heeds case.
        const char *name;
        GridEntry entry;
        QString subtitle;
        QColor tint;
    } cases[] = {
        {"plain", event(u"회의"_s, QString(), m_personal), u"09:00–09:15 · 내 캘린더"_s, light.text},
        {"with a place", event(u"회의"_s, u"3층"_s, m_personal), u"09:00–09:15 · 3층 · 내 캘린더"_s,
            light.text},
        {"an empty place", event(u"회의"_s, u""_s, m_personal), u"09:00–09:15 · 내 캘린더"_s, light.text},
        {"no account title", event(u"회의"_s, QString(), noAccount), u"09:00–09:15 · "_s, light.text},
        {"a public holiday", event(u"Christmas"_s, QString(), holiday), u"09:00–09:15 · Holidays in Korea"_s,
            light.danger},
        {"an observance", event(u"christmas"_s, QString(), holiday), u"09:00–09:15 · Holidays in Korea"_s,
            light.muted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const GridBlockView::Style style = GridBlockView::style(c.entry, 60, light);
        EXPECT_EQ(style.title, c.entry.event.title);
        EXPECT_EQ(style.subtitle, c.subtitle);
        EXPECT_EQ(style.tint, c.tint);
        EXPECT_EQ(style.fill, light.sel);
    }
}

TEST_F(GridBlockViewTest, MarksTasksDoneOrRepeatedAndNamesFocusAndStudy)
{
    TaskItem *task = addTask(u"운동"_s, at(3, 11, 14), true, 30);
    EXPECT_EQ(GridBlockView::style(taskEntry(task, false), 60, light),
        (GridBlockView::Style{u"운동"_s, u"14:00–14:30 · 할 일"_s, light.accent, light.sel}));
    // The repeat flag changes both texts: the title gains an arrow and the subtitle says repeated
    // in place of task.
    EXPECT_EQ(GridBlockView::style(taskEntry(task, true), 60, light).title, u"↻ 운동"_s);
    EXPECT_EQ(GridBlockView::style(taskEntry(task, true), 60, light).subtitle, u"14:00–14:30 · 반복"_s);
    // Once the task is done the check mark replaces the arrow in the title, while the subtitle
    // goes on naming the repeat.
    task->setStatusRaw(2);
    EXPECT_EQ(GridBlockView::style(taskEntry(task, true), 60, light).title, u"✓ 운동"_s) << "done wins";
    EXPECT_EQ(GridBlockView::style(taskEntry(task, true), 60, light).subtitle, u"14:00–14:30 · 반복"_s);

    PomodoroSession session(u"영어 단어"_s, at(3, 11, 7), at(3, 11, 7, 25), 1500, true, QString(), madeAt);
    const GridEntry focus = GridEntry::ofSession(session);
    EXPECT_EQ(GridBlockView::style(focus, 60, light),
        (GridBlockView::Style{u"집중 세션"_s, u"07:00–07:25 · 영어 단어"_s, light.accent, light.accentSoft}));

    // This task is not put into a store. The test owns it, and the study entry below points at it,
    // so it has to stay alive until the last style() call.
    auto project = std::make_unique<TaskItem>(u"한국사"_s, QDateTime(), TaskPriority::none, true, madeAt);
    project->setColorHex(u"#2F6FDE"_s);
    GridEntry study;
    study.source = GridEntry::Source::study;
    study.task = project.get();
    study.start = at(3, 11, 19);
    study.end = at(3, 11, 20);
    EXPECT_EQ(GridBlockView::style(study, 60, light).subtitle, u"19:00–20:00 · 공부"_s);
    EXPECT_EQ(GridBlockView::style(study, 20, light).title, u"한국사"_s) << "no label without a total";
    // From here on there is a total, so progress can be shown. At 60 pixels it goes into the
    // subtitle as 3/10; at 30 the subtitle is hidden, and the same label moves behind the title.
    project->setProgressTotal(10);
    project->setProgressDone(3);
    project->setProgressUnit(u"강"_s);
    EXPECT_EQ(GridBlockView::style(study, 60, light).title, u"한국사"_s);
    EXPECT_EQ(GridBlockView::style(study, 60, light).subtitle, u"19:00–20:00 · 3/10강"_s);
    EXPECT_EQ(GridBlockView::style(study, 30, light).title, u"한국사 · 3/10강"_s);
    const QColor blue(0x2F, 0x6F, 0xDE);
    EXPECT_EQ(GridBlockView::style(study, 60, light).tint, blue);
    // QColor stores alpha as an integer, so 0.12 and 0.22 come back slightly rounded and need a
    // tolerance.
    EXPECT_NEAR(GridBlockView::style(study, 60, light).fill.alphaF(), 0.12, 0.001);
    EXPECT_NEAR(GridBlockView::style(study, 60, dark).fill.alphaF(), 0.22, 0.001);
    // A near-black project colour is not used as it is: on the dark theme the tint becomes the
    // theme's text colour.
    project->setColorHex(u"#111111"_s);
    EXPECT_EQ(GridBlockView::style(study, 60, dark).tint, dark.text) << "the ink choice follows the theme";
}

TEST_F(GridBlockViewTest, ShowsLinesByHeight)
{
    const struct
    {
        // Both limits are exclusive. At exactly 30 the subtitle is still missing and at 30.5 it is
        // there; the second title line likewise starts above 40, not at it.
        double height;
        int titleLines;
        bool subtitle;
    } cases[] = {{18, 1, false}, {30, 1, false}, {30.5, 1, true}, {40, 1, true}, {40.5, 2, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(GridBlockView::titleLines(c.height), c.titleLines);
        EXPECT_EQ(GridBlockView::showsSubtitle(c.height), c.subtitle);
    }
}

TEST_F(GridBlockViewTest, LeavesOutTheLinesACardWouldCutAtItsBottom)
{
    const double title = QFontMetricsF(GridBlockView::titleFont()).lineSpacing();
    const double subtitle = QFontMetricsF(GridBlockView::subtitleFont()).lineSpacing();
    GridBlockView::Lines before;
    // Half-pixel steps are exact in a double, so the loop meets the limits 30 and 40 themselves as
    // well as the heights just past them.
    for (double height = 18; height <= 90; height += 0.5) {
        SCOPED_TRACE(height);
        const GridBlockView::Lines lines = GridBlockView::fittingLines(height);
        // Within what the height allows, whole between the 4-pixel insets (but the first line).
        EXPECT_GE(lines.titles, 1);
        EXPECT_LE(lines.titles, GridBlockView::titleLines(height));
        EXPECT_TRUE(!lines.subtitle || GridBlockView::showsSubtitle(height));
        // The default value is exempt because a card keeps its first title line even when that is
        // too tall. At 18 pixels the insets leave 10, which a line of text may exceed.
        if (lines != GridBlockView::Lines{}) {
            EXPECT_LE(lines.titles * title + (lines.subtitle ? 1 + subtitle : 0), height - 8);
        }
        // A taller card never shows fewer lines.
        EXPECT_GE(lines.titles, before.titles);
        // As numbers, false is 0 and true is 1, so this fails if a subtitle seen on a lower card
        // is gone on a taller one.
        EXPECT_GE(int(lines.subtitle), int(before.subtitle));
        before = lines;
    }
    // An hour's card at the grid's smallest hour: the title and the time range, no half line.
    EXPECT_EQ(GridBlockView::fittingLines(44), (GridBlockView::Lines{1, true}));
    // A tall card shows everything the rules allow.
    EXPECT_EQ(GridBlockView::fittingLines(88), (GridBlockView::Lines{2, true}));
}

TEST_F(GridBlockViewTest, CutsTitlesToTheCardWithAnEllipsis)
{
    const struct
    {
        const char *name;
        QString title;
        QSizeF card;
        int lines;
        bool cut;
    } cases[] = {
        {"a wide card", u"정보처리기사 공부"_s, {160, 60}, 1, false},
        {"two words on two lines", u"디자인 리뷰"_s, {64, 60}, 2, false},
        {"a long word in a narrow column", u"정보처리기사 공부"_s, {44, 60}, 2, true},
        {"a short narrow card", u"정보처리기사 공부"_s, {44, 20}, 1, true},
        {"a latin word", u"Standup"_s, {40, 20}, 1, true},
        {"cut after a word", u"디자인 리뷰"_s, {44, 60}, 2, true},
    };
    const QFontMetricsF metrics(GridBlockView::titleFont());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Placed away from the origin, so the room for text has to come from the card's size and
        // not from its right or bottom coordinate.
        const QRectF card(QPointF(10, 10), c.card);
        const QStringList lines = GridBlockView::titleText(c.title, card);
        // Has to stop the test on a mismatch, since last() below needs a list that is not empty.
        ASSERT_EQ(lines.size(), c.lines) << lines.join(u'|').toStdString();
        // The text gets the card's width less 14 pixels, with half a pixel of tolerance: a
        // 44-pixel card leaves 30, a 160-pixel card 146.
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), c.card.width() - 2 - 12 + 0.5) << line.toStdString();
        EXPECT_EQ(lines.last().endsWith(u'…'), c.cut);
        EXPECT_FALSE(lines.last().endsWith(u" …"_s)) << "no blank before the ellipsis";
        // An uncut title must keep all its letters. Blanks are taken out on both sides because a
        // line break may swallow the one it falls on.
        if (!c.cut) {
            EXPECT_EQ(lines.join(QString()).remove(u' '), QString(c.title).remove(u' '));
        }
    }
}
