/*
 * Drives the command palette through real key, mouse and input method events, and checks its rows,
 * highlight, drawing and the app state its commands change. The fixture builds a search index over
 * the store and a host window; open() sets the showPalette flag and puts a view over that window.
 * Typed text goes to the view's line, which changes the query and the rows. Running a row clears
 * the flag first, and its effect on the state is read after a turn of the event loop. Store,
 * calendar and theme have to be filled in before the view is opened.
 */
#include "core/store/dates.h"
#include "fixtures/shell_fixture.h"
#include "fixtures/test_calendar.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/shell/command_palette_row.h"
#include "ui/shell/command_palette_view.h"
#include "ui/shell/mono_root_view.h"
#include "ui/state/command_palette.h"
#include "ui/state/palette_search_index.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Types `text` into `widget` one character at a time, as a keyboard with an input method would.
void type(QWidget *widget, const QString &text)
{
    // The loop walks UTF-16 units. A precomposed Hangul syllable is one unit, so it arrives as one
    // key press. The events go straight to the widget, whether or not it has the focus, and are
    // handled before sendEvent returns.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// The captions on show over the palette's rows.
QStringList shownCaptions(const CommandPaletteView *view)
{
    QStringList captions;
    for (const SectionLabel *caption : view->findChildren<SectionLabel *>()) {
        // Captions that exist but are hidden are left out. isVisible is also false while a parent
        // is hidden, so the view must be on show.
        if (caption->isVisible())
            captions << caption->text();
    }
    return captions;
}

// What the list shows, top to bottom: each caption as "# text", each row as its glyph, title and
// detail, the text of an empty list, and the list's height.
QStringList shownList(const CommandPaletteView *view)
{
    QStringList shown;
    // The walk follows the layout, which gives the order on screen; findChildren would give the
    // order in which the widgets became children, and kept rows need not match that.
    const QLayout *layout = view->list()->widget()->layout();
    for (int i = 0; i < layout->count(); ++i) {
        const QWidget *widget = layout->itemAt(i)->widget();
        // Spacers in the layout have no widget, and hidden widgets kept there are not part of what
        // the user sees.
        if (!widget || !widget->isVisible())
            continue;
        if (const auto *caption = qobject_cast<const SectionLabel *>(widget))
            shown << u"# "_s + caption->text();
        else if (const auto *row = qobject_cast<const CommandPaletteRow *>(widget))
            shown << row->title() + u" | "_s + row->shownDetail() + (row->isActive() ? u" *"_s : QString());
        else if (const auto *label = qobject_cast<const QLabel *>(widget))
            shown << label->text();
    }
    // With the height in the list, two palettes that hold the same rows but size their lists
    // differently still compare as different.
    shown << QString::number(view->list()->height());
    return shown;
}

} // namespace

class CommandPaletteViewTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The views get m_environment when they are built, so the test calendar has to be in place
        // before open().
        m_environment.calendar = &m_events;
        m_index = std::make_unique<PaletteSearchIndex>(m_context.get());
        m_host.resize(900, 640);
        ThemeScope::set(&m_host, m_theme);
    }

    // The palette over the host window, shown and focused as the root view shows it.
    CommandPaletteView *open()
    {
        // No root view watches the flag here, so it is set by hand. Closing the palette clears the
        // flag but leaves this view in place, which lets one test close the same view several
        // times.
        m_state->setShowPalette(true);
        // The host owns the view, so callers need not delete it. A test that opens a second one
        // deletes the first itself.
        auto *view = new CommandPaletteView(m_environment, m_index.get(), &m_host);
        m_host.show();
        view->show();
        m_host.activateWindow();
        // The line gets keyboard focus only in an active window, and activation comes through the
        // event loop, so tests that look at the focus depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_host));
        return view;
    }

    // Stores three tasks, two notes and one event that contain 회의, one of the notes having it only
    // in its body because its title is empty. The project they hang under does not contain the
    // word. Tests that search for 회의 build on this.
    void fillStore()
    {
        const QDateTime now = m_clock.now();
        auto *project = m_context->insert(std::make_unique<TaskItem>(
            u"개인금융부"_s, QDateTime(), TaskPriority::none, true, m_clock.now()));
        // Due days count from the start of the clock's current day: 1 is tomorrow, 0 today and -1
        // yesterday.
        const struct
        {
            QString title;
            TaskPriority priority;
            int dueInDays;
            bool done;
        } tasks[] = {
            {u"분기 회의 자료 정리"_s, TaskPriority::high, 1, false},
            {u"회의실 예약 확인"_s, TaskPriority::medium, 0, false},
            {u"회의록 공유"_s, TaskPriority::none, -1, true},
        };
        for (const auto &t : tasks) {
            TaskItem *task = m_context->insert(std::make_unique<TaskItem>(t.title,
                Dates::addingDays(Dates::startOfDay(now), t.dueInDays), t.priority, false, m_clock.now()));
            if (t.done)
                task->setStatus(TaskStatus::done, now);
            task->setProject(project);
        }
        m_context->insert(std::make_unique<Note>(u"주간 회의 메모"_s, u"안건 정리"_s, now, m_clock.now()));
        m_context->insert(
            std::make_unique<Note>(QString(), u"회의 전에 읽을 것"_s, now.addDays(-2), m_clock.now()));
        m_events.setStatus(CalendarService::Status::fullAccess);
        m_events.setEvents(
            {{u"e1"_s, u"팀 회의"_s, QString(), Dates::at(now, 15, 0), Dates::at(now, 16, 0), false}});
    }

    QString save(const QString &name)
    {
        const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/shell-pictures"_s;
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so does not
        // compile in a function that returns one.
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = folder + u'/' + name + u".png"_s;
        EXPECT_TRUE(m_host.grab().toImage().save(path));
        return path;
    }

    // Tests compare pixels with this theme, so one that changes it must also pass it to
    // ThemeScope::set before opening a view.
    Theme m_theme = Theme::make(false, AccentChoice::green, SurfaceTheme::mono);
    TestCalendar m_events;
    std::unique_ptr<PaletteSearchIndex> m_index;
    // Declared last and so destroyed first: the views it owns go before the index, calendar and
    // theme they were built with.
    QWidget m_host;
};

TEST_F(CommandPaletteViewTest, OpensWithTheEightCommands)
{
    CommandPaletteView *view = open();
    EXPECT_TRUE(view->input()->hasFocus());
    EXPECT_EQ(view->input()->placeholderText(), u"검색 또는 명령…"_s);
    ASSERT_EQ(view->rows().size(), 8);
    EXPECT_TRUE(view->rows().first()->isActive());
    EXPECT_EQ(view->footerCount(), u"8 RESULTS"_s);
    EXPECT_EQ(shownCaptions(view), QStringList{u"Commands"_s});
    EXPECT_EQ(view->card()->width(), CommandPaletteView::cardMaxWidth);
    EXPECT_EQ(view->card()->y(), CommandPaletteView::cardTop);
    save(u"palette-empty-light"_s);

    // Return runs the first row: a new task in the tasks tab.
    const qint64 request = m_state->quickAddRequest();
    QTest::keyClick(view->input(), Qt::Key_Return);
    EXPECT_FALSE(m_state->showPalette());
    // The palette closes during the key press, but the command's effect is checked only after the
    // event loop has had a turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state->quickAddRequest(), request + 1);
}

TEST_F(CommandPaletteViewTest, ArrowsMoveTheHighlightAndReturnRunsIt)
{
    CommandPaletteView *view = open();
    type(view->input(), u"캘린더"_s);
    ASSERT_EQ(view->rows().size(), 6);
    EXPECT_EQ(view->footerCount(), u"6 RESULTS"_s);
    EXPECT_EQ(shownCaptions(view), (QStringList{u"Commands"_s, u"Create"_s}));

    QTest::keyClick(view->input(), Qt::Key_Up);
    EXPECT_EQ(view->palette()->highlighted(), 0) << "no wrap-around at the top";
    // Six rows have the indexes 0 to 5, so eight presses go past the end and the highlight must
    // stop at 5. The three Up presses further down bring it back to 2, the row that Return then
    // runs.
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(view->input(), Qt::Key_Down);
    EXPECT_EQ(view->palette()->highlighted(), 5) << "no wrap-around at the bottom";
    EXPECT_EQ(view->input()->text(), u"캘린더"_s) << "the arrows never reach the line";
    QTest::keyClick(view->input(), Qt::Key_Up);
    QTest::keyClick(view->input(), Qt::Key_Up);
    QTest::keyClick(view->input(), Qt::Key_Up);
    EXPECT_TRUE(view->rows().at(2)->isActive());
    EXPECT_FALSE(view->rows().at(0)->isActive());

    QTest::keyClick(view->input(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state->calendarMode(), CalendarMode::month);
    EXPECT_EQ(m_state->tab(), MainTab::calendar);
}

TEST_F(CommandPaletteViewTest, AnEmptyListSaysSo)
{
    CommandPaletteView *view = open();
    // A day and a time with no title: nothing matches, and there is no row that offers to create
    // something either.
    type(view->input(), u"내일 14시"_s);
    EXPECT_TRUE(view->rows().isEmpty());
    EXPECT_EQ(view->footerCount(), u"0 RESULTS"_s);
    bool saysNone = false;
    for (const QLabel *label : view->findChildren<QLabel *>())
        saysNone = saysNone || (label->text() == u"결과 없음" && label->isVisible());
    EXPECT_TRUE(saysNone);
    QTest::keyClick(view->input(), Qt::Key_Down);
    EXPECT_EQ(view->palette()->highlighted(), 0);
    QTest::keyClick(view->input(), Qt::Key_Return);
    EXPECT_TRUE(m_state->showPalette()) << "Return does nothing";

    // The text stands 16 points in from the card's edge and below the hairline.
    QCoreApplication::processEvents();
    save(u"palette-no-results"_s);
    const QImage card = view->card()->grab().toImage();
    const QRect list = view->list()->geometry();
    // Both start at the card's far edge, so if no text is drawn left keeps the full width and the
    // upper limit below fails.
    int left = card.width();
    int top = card.height();
    for (int y = list.top(); y <= list.bottom(); ++y) {
        for (int x = 0; x < card.width() / 2; ++x) {
            // A pixel that is neither background nor hairline belongs to the text. The list's
            // geometry is used as card coordinates, which needs the list to be a direct child of
            // the card.
            if (card.pixel(x, y) != m_theme.bg.rgb() && card.pixel(x, y) != m_theme.line.rgb()) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
        }
    }
    EXPECT_GE(left, 16);
    // The ink of the first glyph may begin a little after the 16 points where the text starts,
    // hence a range and not one value.
    EXPECT_LE(left, 20);
    EXPECT_GE(top - list.top(), 16);
}

TEST_F(CommandPaletteViewTest, EscapeAndTheBackdropClose)
{
    CommandPaletteView *view = open();
    QTest::keyClick(view->input(), Qt::Key_Escape);
    EXPECT_FALSE(m_state->showPalette());

    // The view is still there after Escape, so raising the flag again is enough to try the next
    // way of closing.
    m_state->setShowPalette(true);
    QTest::mouseClick(view->card(), Qt::LeftButton, {}, QPoint(view->card()->width() - 40, 4));
    EXPECT_TRUE(m_state->showPalette()) << "a click inside the card keeps it";
    // The view covers the 900 by 640 host, and this point near its left edge lies outside the
    // centred card, on the backdrop.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 600));
    EXPECT_FALSE(m_state->showPalette());

    m_state->setShowPalette(true);
    QLabel *esc = nullptr;
    for (QLabel *label : view->card()->findChildren<QLabel *>()) {
        if (label->text() == u"esc")
            esc = label;
    }
    ASSERT_TRUE(esc);
    QTest::mouseClick(esc, Qt::LeftButton);
    EXPECT_FALSE(m_state->showPalette());
}

TEST_F(CommandPaletteViewTest, TabKeepsTypingInTheLine)
{
    // A second widget that takes focus, made before the view and so beneath it. Without it Tab
    // would have nowhere else in the window to go, and the test would prove little.
    auto *behind = new QLineEdit(&m_host);
    behind->move(20, 600);
    CommandPaletteView *view = open();
    ASSERT_TRUE(view->input()->hasFocus());
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        QTest::keyClick(view->input(), key);
        EXPECT_TRUE(view->input()->hasFocus()) << "the window behind the palette never takes the keys";
    }
    // The text goes to whichever widget has the focus now, so a lost focus would show up as text
    // in the field behind.
    type(QApplication::focusWidget(), u"노트"_s);
    EXPECT_EQ(view->input()->text(), u"노트"_s);
    EXPECT_TRUE(behind->text().isEmpty());
}

TEST_F(CommandPaletteViewTest, ClickingARowRunsThatRow)
{
    CommandPaletteView *view = open();
    // Row 0 is highlighted at this point, so the click has to run the row under the mouse and not
    // the one Return would run.
    QTest::mouseClick(view->rows().at(3), Qt::LeftButton);
    EXPECT_FALSE(m_state->showPalette());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_state->tab(), MainTab::calendar) << "cmd-today, not the highlighted cmd-new-task";
    EXPECT_EQ(m_state->quickAddRequest(), 0);
}

TEST_F(CommandPaletteViewTest, TheListScrollsToTheHighlight)
{
    // Six tasks and six notes match the search word, and two further rows bring the list to 14,
    // more than fits in listMaxHeight.
    for (int i = 0; i < 6; ++i)
        m_context->insert(std::make_unique<TaskItem>(
            u"정리 %1"_s.arg(i), QDateTime(), TaskPriority::none, false, m_clock.now()));
    for (int i = 0; i < 6; ++i)
        m_context->insert(
            std::make_unique<Note>(u"정리 노트 %1"_s.arg(i), QString(), m_clock.now(), m_clock.now()));
    CommandPaletteView *view = open();
    type(view->input(), u"정리"_s);
    ASSERT_EQ(view->rows().size(), 14);
    // Lets the layout settle, so that the list's height and the scroll bar's range are those of
    // the new rows.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->list()->height(), CommandPaletteView::listMaxHeight);
    QScrollBar *bar = view->list()->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    // Thirteen presses take the highlight from row 0 to row 13, the last of the 14.
    for (int i = 0; i < 13; ++i)
        QTest::keyClick(view->input(), Qt::Key_Down);
    const QWidget *last = view->rows().last();
    // The row's lower edge in viewport coordinates: a value above the viewport's height would mean
    // that the row is cut off.
    const QPoint bottom = last->mapTo(view->list()->viewport(), QPoint(0, last->height()));
    EXPECT_GT(bar->value(), 0);
    EXPECT_LE(bottom.y(), view->list()->viewport()->height()) << "the highlighted row is in view";
}

TEST_F(CommandPaletteViewTest, EachKeystrokeShowsTheListAFreshPaletteShows)
{
    fillStore();
    for (int i = 0; i < 6; ++i)
        m_context->insert(std::make_unique<TaskItem>(
            u"회의 준비 %1"_s.arg(i), QDateTime(), TaskPriority::none, false, m_clock.now()));
    CommandPaletteView *view = open();
    // The row object first seen at each index. It grows and does not shrink, so when the list gets
    // shorter and then longer again, the returning rows must be the same objects as before.
    QList<const CommandPaletteRow *> made;
    // Lines that grow and shrink the list, change its sections and empty it, typed or deleted in
    // one palette: each shows what a palette opened on that line shows.
    const struct
    {
        QString typed; // empty: a character deleted
        QString line;
    } keys[] = {{u"회"_s, u"회"_s}, {u"의"_s, u"회의"_s}, {u"록"_s, u"회의록"_s}, {u"q"_s, u"회의록q"_s},
        {QString(), u"회의록"_s}, {QString(), u"회의"_s}, {QString(), u"회"_s}, {QString(), QString()}};
    for (const auto &key : keys) {
        SCOPED_TRACE(key.line.toStdString());
        if (key.typed.isEmpty())
            QTest::keyClick(view->input(), Qt::Key_Backspace);
        else
            type(view->input(), key.typed);
        ASSERT_EQ(view->input()->text(), key.line);
        QCoreApplication::processEvents();
        // The reference gets the whole line at once, without the history of keystrokes, so
        // anything left over from an earlier line in view shows up as a difference.
        auto *fresh = new CommandPaletteView(m_environment, m_index.get(), &m_host);
        fresh->input()->setText(key.line);
        fresh->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownList(view), shownList(fresh));
        delete fresh;
        // The fresh palette lay on top and may have taken the focus, so both go back to the
        // palette under test before the next key.
        view->raise();
        view->input()->setFocus();
        for (qsizetype i = 0; i < std::min(made.size(), view->rows().size()); ++i)
            EXPECT_EQ(view->rows().at(i), made.at(i)) << "row " << i << " is kept, not made again";
        for (qsizetype i = made.size(); i < view->rows().size(); ++i)
            made.append(view->rows().at(i));
    }

    // A kept row runs the item it shows now.
    type(view->input(), u"회의실"_s);
    const QList<CommandPaletteRow *> &rows = view->rows();
    const auto task = std::find_if(rows.cbegin(), rows.cend(),
        [](const CommandPaletteRow *row) { return row->title() == u"회의실 예약 확인"; });
    ASSERT_NE(task, rows.cend());
    // Makes sure the clicked row is one that showed other items earlier; a newly made row would
    // not test whether a kept one runs its present item.
    ASSERT_TRUE(made.contains(*task));
    QTest::mouseClick(*task, Qt::LeftButton);
    EXPECT_FALSE(m_state->showPalette());
    QCoreApplication::processEvents();
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    // The state holds the chosen task's uid, so the task is looked up in the store to compare its
    // title.
    const auto chosen = std::find_if(tasks.cbegin(), tasks.cend(),
        [this](const TaskItem *t) { return t->uid() == m_state->selectedTaskID(); });
    ASSERT_NE(chosen, tasks.cend());
    EXPECT_EQ((*chosen)->title(), u"회의실 예약 확인"_s);
}

TEST_F(CommandPaletteViewTest, AKeystrokeRepaintsTheCardAndNotTheWindowAroundIt)
{
    // The window under the backdrop: a grid of widgets that count their paints.
    struct Tile : QWidget
    {
        using QWidget::QWidget;
        int painted = 0;
        void paintEvent(QPaintEvent *) override { ++painted; }
    };
    // Nine columns of 100 and eight rows of 80 cover the 900 by 640 host exactly. The tiles are
    // made before open(), so they lie under the palette.
    QList<Tile *> tiles;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 9; ++column) {
            auto *tile = new Tile(&m_host);
            tile->setGeometry(column * 100, row * 80, 100, 80);
            tiles.append(tile);
        }
    }
    fillStore();
    CommandPaletteView *view = open();
    const struct
    {
        const char *name;
        QString typed; // empty: a character deleted
    } keys[] = {{"a line that lists rows", u"회"_s}, {"a line that lists other rows", u"의"_s},
        {"a line that matches nothing", u"q"_s}, {"a deleted character", QString()}};
    for (const auto &key : keys) {
        SCOPED_TRACE(key.name);
        // Paints still pending from opening or from the previous key must happen before the
        // counters are cleared, or they would count against this key.
        QCoreApplication::processEvents();
        for (Tile *tile : std::as_const(tiles))
            tile->painted = 0;
        // The card changes its height with the rows, so its old place is noted before the key and
        // joined with the new one below.
        const QRect before = view->card()->geometry();
        if (key.typed.isEmpty())
            QTest::keyClick(view->input(), Qt::Key_Backspace);
        else
            type(view->input(), key.typed);
        QCoreApplication::processEvents();
        // The card with its shadow, where it was and where it is.
        const QRegion card = QRegion(before.adjusted(-40, -40, 40, 50))
            + view->card()->geometry().adjusted(-40, -40, 40, 50);
        int outside = 0;
        for (const Tile *tile : std::as_const(tiles))
            outside += tile->painted > 0 && !card.intersects(tile->geometry());
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(CommandPaletteViewTest, ALongDetailNeverHidesTheTitle)
{
    // The project's name is the row's detail, and it is far too long for the row. The title has to
    // stay whole while the detail keeps its start and ends in an ellipsis.
    auto *project = m_context->insert(std::make_unique<TaskItem>(
        u"아주 긴 이름을 가진 프로젝트 하나가 여기에 있습니다 그리고 이름은 계속 이어집니다"_s, QDateTime(),
        TaskPriority::none, true, m_clock.now()));
    TaskItem *task = m_context->insert(
        std::make_unique<TaskItem>(u"영수증 정리"_s, QDateTime(), TaskPriority::none, false, m_clock.now()));
    task->setProject(project);
    CommandPaletteView *view = open();
    type(view->input(), u"영수증"_s);
    ASSERT_FALSE(view->rows().isEmpty());
    const CommandPaletteRow *row = view->rows().first();
    EXPECT_EQ(row->shownTitle(), u"영수증 정리"_s);
    EXPECT_TRUE(row->shownDetail().endsWith(u"…"_s)) << row->shownDetail().toStdString();
    EXPECT_TRUE(row->shownDetail().startsWith(u"아주 긴"_s));
}

TEST_F(CommandPaletteViewTest, PicturesOfASearch)
{
    fillStore();
    const struct
    {
        const char *name;
        bool dark;
    } cases[] = {{"palette-search-light", false}, {"palette-search-dark", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_theme = Theme::make(c.dark, AccentChoice::green, SurfaceTheme::mono);
        ThemeScope::set(&m_host, m_theme);
        CommandPaletteView *view = open();
        type(view->input(), u"회의"_s);
        QTest::keyClick(view->input(), Qt::Key_Down);
        QCoreApplication::processEvents();
        const QImage image = m_host.grab().toImage();
        save(QString::fromLatin1(c.name));
        const QWidget *active = view->rows().at(1);
        // Row 1 is highlighted after one Down. The point 4 pixels in from its left edge at half
        // height should show the selection colour, and the middle of the card's top edge the
        // hairline.
        EXPECT_EQ(image.pixel(active->mapTo(&m_host, QPoint(4, active->height() / 2))), m_theme.sel.rgb());
        EXPECT_EQ(image.pixel(view->card()->mapTo(&m_host, QPoint(view->card()->width() / 2, 0))),
            m_theme.line.rgb());
        // The host lives through both rounds, so the light view has to go before the dark one is
        // opened over it.
        delete view;
    }
}

TEST_F(CommandPaletteViewTest, TheRootViewShowsItWhileAsked)
{
    MonoRootView root(m_environment);
    root.resize(1000, 700);
    root.show();
    EXPECT_FALSE(root.paletteView());
    m_state->setShowPalette(true);
    // No event loop turn stands between the flag and this check: the root view has to make and
    // remove its palette within setShowPalette.
    ASSERT_TRUE(root.paletteView());
    EXPECT_EQ(root.paletteView()->geometry(), root.rect());
    type(root.paletteView()->input(), u"노트"_s);
    m_state->setShowPalette(false);
    EXPECT_FALSE(root.paletteView());
    m_state->setShowPalette(true);
    ASSERT_TRUE(root.paletteView());
    EXPECT_EQ(root.paletteView()->input()->text(), QString()) << "every showing starts empty";
}

// While an input method composes a syllable, the palette searches the line as it stands on
// screen, the syllable included; committing it changes nothing, and the next syllable shows too.
TEST_F(CommandPaletteViewTest, TheSyllableBeingComposedIsSearched)
{
    fillStore();
    CommandPaletteView *view = open();
    type(view->input(), u"회"_s);
    // Sends one input method step: commit is put into the line for good, while preedit replaces
    // the syllable being composed. Both may be empty.
    const auto compose = [view](const QString &commit, const QString &preedit) {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(view->input(), &event);
    };
    const auto titles = [view] {
        QStringList shown;
        for (const CommandPaletteRow *row : view->rows())
            shown << row->title();
        return shown;
    };
    compose(QString(), u"의"_s);
    // QLineEdit's text() leaves out the composing syllable, so a palette that read just text()
    // would still search for 회 here.
    EXPECT_EQ(view->input()->text(), u"회"_s) << "the syllable is still being composed";
    EXPECT_EQ(view->palette()->query(), u"회의"_s);
    EXPECT_TRUE(titles().contains(u"할 일 추가: 회의"_s)) << titles().join(u", "_s).toStdString();
    EXPECT_TRUE(titles().contains(u"회의실 예약 확인"_s));

    // The syllable moves from composed to committed, so the line on screen, and with it the query,
    // stays 회의.
    compose(u"의"_s, QString());
    EXPECT_EQ(view->palette()->query(), u"회의"_s);
    compose(QString(), u"로"_s);
    EXPECT_EQ(view->palette()->query(), u"회의로"_s);
    EXPECT_TRUE(titles().contains(u"할 일 추가: 회의로"_s));
    // The task matched 회의 but does not contain 회의로, so the composing syllable narrows the results
    // as typed text would.
    EXPECT_FALSE(titles().contains(u"회의실 예약 확인"_s));
    // The composing syllable dropped (Backspace in the input method): the line as typed.
    compose(QString(), QString());
    EXPECT_EQ(view->palette()->query(), u"회의"_s);
}
