#include "app/brindlewick_app.h"
#include "app/main_window.h"
#include "core/store/defaults.h"
#include "layout_audit.h"
#include "ui/calendar/event_editor_view.h"
#include "ui/design/accent_choice.h"
#include "ui/design/sideways_scroll.h"
#include "ui/design/surface_theme.h"
#include "ui/shell/mono_root_view.h"
#include "ui/state/app_state.h"
#include "ui/tasks/filter_chip_strip.h"
#include "ui/tasks/task_list_pane.h"
#include "ui/tasks/tasks_screen.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMap>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The small hours of a holiday in the test's zone: the day grid opens at midnight with the day's
// events below it, and the holiday stands among them.
const QString holidayNight = u"2026-12-25T01:30:00"_s;

// A screen or sheet as the launch keys of a demo run open it, at a moment of the test's zone.
struct Screen
{
    const char *name;
    QStringList keys;
    QString now = holidayNight;
};

// Names the screen in a failure, instead of its bytes.
void PrintTo(const Screen &screen, std::ostream *out)
{
    *out << screen.name;
}

const Screen screens[] = {
    {"calendar_month", {u"-BWTab"_s, u"calendar"_s, u"-BWMode"_s, u"month"_s}},
    {"calendar_week", {u"-BWTab"_s, u"calendar"_s, u"-BWMode"_s, u"week"_s}},
    {"calendar_day", {u"-BWTab"_s, u"calendar"_s, u"-BWMode"_s, u"day"_s}},
    {"event_popover", {u"-BWTab"_s, u"calendar"_s, u"-BWMode"_s, u"week"_s, u"-BWEventPopover"_s, u"YES"_s}},
    {"event_popover_day",
        {u"-BWTab"_s, u"calendar"_s, u"-BWMode"_s, u"day"_s, u"-BWEventPopover"_s, u"YES"_s}},
    {"calendar_week_late", {u"-BWTab"_s, u"calendar"_s, u"-BWMode"_s, u"week"_s}, u"2028-02-29T23:58:00"_s},
    {"calendar_day_late", {u"-BWTab"_s, u"calendar"_s, u"-BWMode"_s, u"day"_s}, u"2028-02-29T23:59:00"_s},
    {"new_event", {u"-BWTab"_s, u"calendar"_s, u"-BWNewEvent"_s, u"YES"_s}},
    {"tasks", {u"-BWTab"_s, u"tasks"_s}},
    {"task", {u"-BWTab"_s, u"tasks"_s, u"-BWTask"_s, u"기출"_s}},
    {"project", {u"-BWTab"_s, u"tasks"_s, u"-BWProject"_s, u"정보처리기사"_s}},
    {"note_edit", {u"-BWTab"_s, u"notes"_s, u"-BWNote"_s, u"제주"_s, u"-BWNoteMode"_s, u"edit"_s}},
    {"note_view", {u"-BWTab"_s, u"notes"_s, u"-BWNote"_s, u"제주"_s, u"-BWNoteMode"_s, u"view"_s}},
    {"note_split", {u"-BWTab"_s, u"notes"_s, u"-BWNote"_s, u"제주"_s, u"-BWNoteMode"_s, u"split"_s}},
    {"note_draw", {u"-BWTab"_s, u"notes"_s, u"-BWNote"_s, u"제주"_s, u"-BWNoteMode"_s, u"draw"_s}},
    {"pdf_note", {u"-BWTab"_s, u"notes"_s, u"-BWPdfNote"_s, u"YES"_s}},
    {"ink_sizes", {u"-BWTab"_s, u"notes"_s, u"-BWPdfNote"_s, u"YES"_s, u"-BWInkSizes"_s, u"YES"_s}},
    {"focus", {u"-BWTab"_s, u"focus"_s}},
    {"diet", {u"-BWTab"_s, u"diet"_s}},
    {"diet_setup", {u"-BWTab"_s, u"diet"_s, u"-BWDietSetup"_s, u"YES"_s, u"-BWDietGoal"_s, u"55"_s}},
    {"diet_weight", {u"-BWTab"_s, u"diet"_s, u"-BWDietWeight"_s, u"YES"_s}},
    {"diet_meal", {u"-BWTab"_s, u"diet"_s, u"-BWDietMeal"_s, u"YES"_s}},
    {"diet_plan", {u"-BWTab"_s, u"diet"_s, u"-BWDietPlan"_s, u"YES"_s}},
    {"palette", {u"-BWPalette"_s, u"YES"_s}},
    {"settings_general", {u"-BWSettings"_s, u"YES"_s, u"-BWSettingsSection"_s, u"general"_s}},
    {"settings_calendars", {u"-BWSettings"_s, u"YES"_s, u"-BWSettingsSection"_s, u"calendars"_s}},
    {"settings_tasks", {u"-BWSettings"_s, u"YES"_s, u"-BWSettingsSection"_s, u"tasks"_s}},
    {"settings_notes", {u"-BWSettings"_s, u"YES"_s, u"-BWSettingsSection"_s, u"notes"_s}},
    {"settings_focus", {u"-BWSettings"_s, u"YES"_s, u"-BWSettingsSection"_s, u"focus"_s}},
    {"settings_notifications", {u"-BWSettings"_s, u"YES"_s, u"-BWSettingsSection"_s, u"notifications"_s}},
    {"settings_shortcuts", {u"-BWSettings"_s, u"YES"_s, u"-BWSettingsSection"_s, u"shortcuts"_s}},
    {"settings_sync", {u"-BWSettings"_s, u"YES"_s, u"-BWSettingsSection"_s, u"sync"_s}},
};

struct Appearance
{
    const char *name;
    qint64 setting; // "appearance": 1 light, 2 dark
    QList<QSize> sizes; // in the order the window is given them
};

// Light grows the window from its smallest, dark shrinks it back, so both ways of reaching a size
// are looked at.
const QList<Appearance> appearances = {
    {"light", 1, {MainWindow::minimumWindowSize, {1000, 700}, {1440, 900}}},
    {"dark", 2, {{1440, 900}, {1000, 700}, MainWindow::minimumWindowSize}},
};

// Time for the layouts, the deferred refreshes and the demo's own delayed steps to run.
constexpr int startMs = 800;
constexpr int settleMs = 200;

// Where everything visible in the window stands.
QList<QRect> places(const QWidget *window)
{
    QList<QRect> found;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->isVisible())
            found.append(QRect(widget->mapTo(window, QPoint()), widget->size()));
    }
    return found;
}

// Whether a panel in the window is still sliding.
bool animating(const QWidget *window)
{
    const QList<QAbstractAnimation *> animations = window->findChildren<QAbstractAnimation *>();
    return std::any_of(animations.cbegin(), animations.cend(),
        [](const QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; });
}

// Lets the window settle, then waits out any panel sliding in: until nothing slides and nothing
// moved between two looks (on a busy machine a sliding panel can stand still for a look).
void settle(const QWidget *window, int ms)
{
    constexpr int stillMs = 60;
    QTest::qWait(ms);
    QList<QRect> before = places(window);
    for (int waited = 0; waited < 3000; waited += stillMs) {
        QTest::qWait(stillMs);
        QList<QRect> now = places(window);
        if (now == before && !animating(window))
            return;
        before = std::move(now);
    }
}

// The main window and the sheets over it.
QList<QWidget *> shownWindows(QWidget *main)
{
    QList<QWidget *> windows{main};
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != main && widget->isVisible() && qobject_cast<QDialog *>(widget))
            windows.append(widget);
    }
    return windows;
}

// Each fault once, with every place it showed in.
QString reported(const QMap<QString, QStringList> &found)
{
    QStringList report;
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        report.append(it.key() + u" ["_s + it.value().join(u", "_s) + u']');
    return report.join(u'\n');
}

// A demo run under the launch keys with its clock started at `now`, shown and settled.
std::unique_ptr<BrindlewickApp> startDemo(const QStringList &keys, const QString &now = holidayNight)
{
    QString error;
    std::unique_ptr<BrindlewickApp> app = BrindlewickApp::create(
        QStringList{u"brindlewick"_s, u"-BWDemo"_s, u"YES"_s, u"-BWNow"_s, now} + keys, &error);
    EXPECT_TRUE(app) << error.toStdString();
    if (!app)
        return app;
    app->showMainWindow();
    // A sheet chosen at launch is presented once the window is up, as the program's start does.
    if (app->appState().sheet())
        app->appState().setSheet(app->appState().sheet());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));
    settle(app->mainWindow(), startMs);
    return app;
}

class EveryScreenFits : public ::testing::TestWithParam<Screen>
{
};

} // namespace

// Gives the window each size of both appearances in turn and lets it settle, then has `look` note
// the faults it sees there under the place's name ("light 720x540").
void atEverySize(BrindlewickApp &app, const std::function<void(const QString &where)> &look)
{
    MainWindow *window = app.mainWindow();
    for (const Appearance &appearance : appearances) {
        app.defaults().set(Settings::appearance, appearance.setting);
        for (const QSize &size : appearance.sizes) {
            window->resize(size);
            settle(window, settleMs);
            EXPECT_EQ(window->size(), size);
            look(u"%1 %2x%3"_s.arg(QLatin1StringView(appearance.name)).arg(size.width()).arg(size.height()));
        }
    }
}

TEST_P(EveryScreenFits, AtEverySizeInBothAppearances)
{
    std::unique_ptr<BrindlewickApp> app = startDemo(GetParam().keys, GetParam().now);
    ASSERT_TRUE(app);
    QMap<QString, QStringList> found;
    atEverySize(*app, [&](const QString &where) {
        for (QWidget *shown : shownWindows(app->mainWindow())) {
            for (const QString &fault : LayoutAudit::faults(shown))
                found[fault].append(where);
        }
    });
    EXPECT_TRUE(found.isEmpty()) << reported(found).toStdString();
}

INSTANTIATE_TEST_SUITE_P(LaunchKeys, EveryScreenFits, ::testing::ValuesIn(screens),
    [](const ::testing::TestParamInfo<Screen> &info) { return std::string(info.param.name); });

// A tab brought back after the window was resized while another tab was shown is laid out for the
// new width: nothing cut or outside its parent, and a narrow tasks tab has its filter chips, the
// first of them in view.
TEST(EveryScreenFits, ATabBroughtBackAfterAResizeFitsTheNewWidth)
{
    QString error;
    std::unique_ptr<BrindlewickApp> app = BrindlewickApp::create(
        QStringList{u"brindlewick"_s, u"-BWDemo"_s, u"YES"_s, u"-BWNow"_s, holidayNight}, &error);
    ASSERT_TRUE(app) << error.toStdString();
    app->showMainWindow();
    MainWindow *window = app->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->resize(1440, 900);
    settle(window, startMs);
    AppState &state = app->appState();
    QStringList found;
    for (const QSize &size :
        {QSize(760, 600), QSize(1440, 900), MainWindow::minimumWindowSize, QSize(1000, 700)}) {
        for (const MainTab tab : MainTabs::all) {
            state.setTab(tab == MainTab::notes ? MainTab::tasks : MainTab::notes);
            QTest::qWait(20);
            window->resize(size);
            QTest::qWait(20);
            state.setTab(tab);
            settle(window, settleMs);
            const QString where
                = u" [%1 at %2x%3]"_s.arg(MainTabs::rawValue(tab)).arg(size.width()).arg(size.height());
            for (const QString &fault : LayoutAudit::faults(window))
                found.append(fault + where);
            const auto *tasks = qobject_cast<TasksScreen *>(window->rootView()->screen());
            if (!tasks || tasks->layoutClass() != LayoutClass::narrow)
                continue;
            const QWidget *row = tasks->listPane()->chipRow();
            const auto *strip = row->findChild<SidewaysScroll *>();
            const FilterChipStrip *chips = tasks->listPane()->chipStrip();
            if (!row->isVisible() || chips->chips().count() < 2) {
                found.append(u"shows no filter chips"_s + where);
                continue;
            }
            const QRect first(chips->mapTo(strip->viewport(), QPoint()), chips->chipRect(0).size());
            if (!strip->viewport()->rect().contains(first))
                found.append(u"has its first filter chip out of sight"_s + where);
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

// Every palette the settings offer, light and dark, at the smallest and the largest size, with
// the accent nearest in lightness to the light surfaces: each tab as the demo shows it, among them
// the focus timer running, the weight chart with its data and the calendar's grid.
class EveryPaletteFits : public ::testing::TestWithParam<SurfaceTheme>
{
};

TEST_P(EveryPaletteFits, OnEveryTab)
{
    std::unique_ptr<BrindlewickApp> app = startDemo({});
    ASSERT_TRUE(app);
    app->defaults().set(Settings::surfaceTheme, qint64(GetParam()));
    app->defaults().set(Settings::accentChoice, qint64(AccentChoice::orange));
    MainWindow *window = app->mainWindow();
    AppState &state = app->appState();
    QMap<QString, QStringList> found;
    for (const Appearance &appearance : appearances) {
        app->defaults().set(Settings::appearance, appearance.setting);
        for (const QSize &size : {MainWindow::minimumWindowSize, QSize(1440, 900)}) {
            window->resize(size);
            for (const MainTab tab : MainTabs::all) {
                state.setTab(tab);
                settle(window, settleMs);
                const QString where
                    = u"%1 %2 %3x%4"_s.arg(MainTabs::rawValue(tab), QLatin1StringView(appearance.name))
                          .arg(size.width())
                          .arg(size.height());
                for (const QString &fault : LayoutAudit::faults(window))
                    found[fault].append(where);
            }
        }
    }
    EXPECT_TRUE(found.isEmpty()) << reported(found).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Palettes, EveryPaletteFits, ::testing::ValuesIn(allSurfaceThemes()),
    [](const ::testing::TestParamInfo<SurfaceTheme> &info) {
        return "palette_" + std::to_string(int(info.param));
    });

// The pop-up lists of the new-event sheet, opened at every size in both appearances, show every
// entry whole and nothing in them is cut or faint.
TEST(EveryScreenFits, ThePopUpListsOfASheetShowEveryEntryWhole)
{
    std::unique_ptr<BrindlewickApp> app = startDemo({u"-BWTab"_s, u"calendar"_s, u"-BWNewEvent"_s, u"YES"_s});
    ASSERT_TRUE(app);
    MainWindow *window = app->mainWindow();
    EventEditorView *editor = nullptr;
    for (QWidget *shown : shownWindows(window)) {
        if (!editor)
            editor = shown->findChild<EventEditorView *>();
    }
    ASSERT_TRUE(editor);
    QMap<QString, QStringList> found;
    atEverySize(*app, [&](const QString &size) {
        for (QComboBox *picker : {editor->repeatPicker(), editor->calendarPicker()}) {
            picker->showPopup();
            settle(window, settleMs);
            const QString where = (picker == editor->repeatPicker() ? u"repeat "_s : u"calendar "_s) + size;
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup) {
                found[u"the list did not open"_s].append(where);
                continue;
            }
            for (const QString &fault : LayoutAudit::faults(popup))
                found[fault].append(where);
            const QAbstractItemView *list = picker->view();
            for (int row = 0; row < picker->count(); ++row) {
                const QRect place = list->visualRect(list->model()->index(row, 0));
                if (place.width() < list->fontMetrics().horizontalAdvance(picker->itemText(row))
                    || !list->viewport()->rect().contains(place))
                    found[u"cuts its entry "_s + picker->itemText(row)].append(where);
            }
            picker->hidePopup();
        }
    });
    EXPECT_TRUE(found.isEmpty()) << reported(found).toStdString();
}
