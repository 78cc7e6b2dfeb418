/*
 * Checks that widgets show the colours of the theme they currently sit in, by reading palettes,
 * icons and painted pixels rather than stored values. One test fills widgets outside a window,
 * reads them in the standard look, then places them in a dark window and reads them again. The
 * other keeps whole screens mounted while the appearance setting goes from light to dark and back.
 * Both hold their checks as tables of functions that read the colour at the moment of the call, so
 * the same reader serves before and after a change.
 */
#include "core/store/dates.h"
#include "core/store/note.h"
#include "core/store/settings_table.h"
#include "core/store/subtask.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "fixtures/shell_fixture.h"
#include "platform/api/calendar_event.h"
#include "ui/design/project_bar.h"
#include "ui/design/theme_scope.h"
#include "ui/design/value_button.h"
#include "ui/diet/diet_fields.h"
#include "ui/settings/calendar_settings_pane.h"
#include "ui/study/study_panel.h"
#include "ui/study/study_task_notes.h"
#include "ui/tasks/task_inspector.h"
#include "ui/tasks/tasks_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The stored colour text of the ink choice, drawn in the theme's text colour.
const QString ink = u"#111111"_s;

// The colour `widget` draws at `at` (logical pixels) when it paints itself now.
QColor drawnAt(QWidget *widget, QPoint at)
{
    // Grabbing makes the widget paint into a pixmap, which works for a hidden widget too.
    const QImage image = widget->grab().toImage();
    // The image is in device pixels: at a ratio of 2 the logical point (5, 8) is pixel (10, 16).
    return image.pixelColor(at * image.devicePixelRatio());
}

// The colour of the most opaque pixel of `icon` at 16 pixels, as a tint reads.
QColor tintOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts at alpha 0 and is replaced only by a strictly more opaque pixel, so the first of
    // equally opaque ones wins. Soft edge pixels lose to the solid body of the symbol.
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > best.alpha())
                best = c;
    // Theme colours are compared as opaque ones, so a symbol whose strongest pixel is slightly
    // see-through must not differ by alpha alone.
    best.setAlpha(255);
    return best;
}

// Where the inspector's project dot is drawn: 2 pixels in, 3 more to its centre.
QColor projectDot(ValueButton *button)
{
    return drawnAt(button, QPoint(5, button->height() / 2));
}

// The middle is read to stay clear of rounded or blended edges. For a bar of 120 by 6 that is (60,
// 3).
QColor barColor(QWidget *bar)
{
    return drawnAt(bar, QPoint(bar->width() / 2, bar->height() / 2));
}

// The dot at the head of the first account group of the calendar settings.
QColor accountDot(const CalendarSettingsPane *pane)
{
    // With no account group the result is an invalid colour, which fails the comparison instead of
    // crashing on first().
    const QList<QAbstractButton *> headers = pane->accountHeaders();
    if (headers.isEmpty())
        return {};
    // Only direct children count, in the order they were added, so the dot has to stay the
    // header's first child widget.
    QWidget *dot = headers.first()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0);
    return dot ? barColor(dot) : QColor();
}

} // namespace

// Adds a small set of records to the shell's objects: a project in the ink colour with a linked
// note, a task in it with one open and one done subtask, and a calendar account. Between them they
// give the inspector and the settings pane something to draw in text, muted and accent colours.
class ThemeFollowTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_clock.setNow(Dates::make(2026, 3, 5, 10, 0));
        // The context takes ownership on insert and hands back a plain pointer, so these members
        // are valid only while the context lives.
        m_note = m_context->insert(
            std::make_unique<Note>(u"요약"_s, u"본문"_s, Dates::make(2026, 3, 5, 9, 0), m_clock.now()));
        m_project = m_context->insert(std::make_unique<TaskItem>(
            u"정보처리기사"_s, QDateTime(), TaskPriority::none, true, Dates::make(2026, 3, 1, 8, 0).toUTC()));
        m_project->setColorHex(ink);
        // Notes are linked by the text form of their id, so the note has to exist before this
        // line.
        m_project->setNoteIDs({UuidText::format(m_note->uid())});
        m_task = m_context->insert(std::make_unique<TaskItem>(
            u"기출 풀기"_s, QDateTime(), TaskPriority::none, false, Dates::make(2026, 3, 1, 8, 0).toUTC()));
        m_task->setProject(m_project);
        m_task->setSubtasks({Subtask{QUuid::createUuid(), u"1회차"_s, false},
            Subtask{QUuid::createUuid(), u"2회차"_s, true}});
        m_context->save();
        m_projects = std::make_unique<RecordList<TaskItem>>(m_context.get());
        m_calendarStore.setStatus(CalendarStore::Status::fullAccess);
        // The calendar has a blue of its own, so an account dot that took this colour instead of
        // the theme's accent would fail.
        m_calendarStore.setCalendars({{u"a"_s, u"개인"_s, CalendarInfo::Type::synced, true,
            CalendarSource{u"내 캘린더"_s, CalendarSource::Type::synced}, u"#3366cc"_s}});
        // Comes after the store has its status and calendars, so that the service picks up both.
        m_calendar.refreshStatus();
    }
    // Lets posted events, such as layout and deferred updates, run before a colour is read.
    void settle() { QCoreApplication::processEvents(); }
    // An inspector showing the task, filled while under `holder`.
    TaskInspector *inspectorIn(QWidget *holder)
    {
        auto *inspector = new TaskInspector(m_environment, m_projects.get(), holder);
        inspector->setTask(m_task);
        // Sized by hand, since a holder without a layout gives its child no size.
        inspector->resize(360, 900);
        settle();
        return inspector;
    }

    const Theme m_dark = Theme::make(true, AccentChoice::green, SurfaceTheme::mono);
    std::unique_ptr<RecordList<TaskItem>> m_projects;
    Note *m_note = nullptr;
    TaskItem *m_project = nullptr;
    TaskItem *m_task = nullptr;
};

// Widgets filled while outside any window (as a screen fills them before it is mounted) show the
// colours of the dark window they are then placed in.
TEST_F(ThemeFollowTest, WidgetsFilledOutsideAWindowTakeTheDarkWindowsColours)
{
    // make runs once for a case and returns the reader, which is called twice: once outside a
    // window and once in the dark one. The readers capture plain pointers, which stay valid
    // because the widgets belong to the holder.
    struct Case
    {
        const char *name;
        // Makes the widget under `holder` (in no window yet) and gives what reads its shown colour.
        std::function<std::function<QColor()>(QWidget *holder)> make;
        std::function<QColor(const Theme &)> expected;
    };
    const QList<Case> cases{
        {"an open subtask's title",
            [](QWidget *holder) -> std::function<QColor()> {
                auto *row = new SubtaskRow(holder);
                row->show(QUuid::createUuid(), u"1회차"_s, false);
                return [row] { return row->titleField()->palette().color(QPalette::Text); };
            },
            [](const Theme &t) { return t.text; }},
        {"a done subtask's title",
            [](QWidget *holder) -> std::function<QColor()> {
                auto *row = new SubtaskRow(holder);
                row->show(QUuid::createUuid(), u"2회차"_s, true);
                return [row] { return row->titleField()->palette().color(QPalette::Text); };
            },
            [](const Theme &t) { return t.muted; }},
        {"the project dot of a value",
            [](QWidget *holder) -> std::function<QColor()> {
                auto *value = new ValueButton(QFont(), holder);
                value->setValue(u"정보처리기사"_s, ToneLabel::Tone::text, ink);
                // No layout sizes it here, and the dot is read from its painted pixels.
                value->resize(value->sizeHint());
                return [value] { return projectDot(value); };
            },
            [](const Theme &t) { return t.text; }},
        {"a project bar",
            [](QWidget *holder) -> std::function<QColor()> {
                auto *bar = new ProjectBar(ink, holder);
                return [bar] { return barColor(bar); };
            },
            [](const Theme &t) { return t.text; }},
        {"a full study bar",
            [](QWidget *holder) -> std::function<QColor()> {
                auto *bar = new StudyBar(holder);
                // Filled completely, so the middle pixel lies in the filled part.
                bar->set(1.0, ink);
                bar->resize(120, 6);
                return [bar] { return barColor(bar); };
            },
            [](const Theme &t) { return t.text; }},
        {"a workout symbol",
            [](QWidget *holder) -> std::function<QColor()> {
                QComboBox *picker = DietFields::workouts(holder);
                // The icon is fetched at each call; one kept from the start would show the old
                // tint.
                return [picker] { return tintOf(picker->itemIcon(0)); };
            },
            [](const Theme &t) { return t.text; }},
        {"a calendar account's dot",
            [this](QWidget *holder) -> std::function<QColor()> {
                auto *pane = new CalendarSettingsPane(m_environment, holder);
                return [pane] { return accountDot(pane); };
            },
            [](const Theme &t) { return t.accent; }},
        {"the inspector's subtask title",
            [this](QWidget *holder) -> std::function<QColor()> {
                TaskInspector *inspector = inspectorIn(holder);
                return [inspector] {
                    return inspector->subtaskRows().first()->titleField()->palette().color(QPalette::Text);
                };
            },
            [](const Theme &t) { return t.text; }},
        {"the inspector's project dot",
            [this](QWidget *holder) -> std::function<QColor()> {
                TaskInspector *inspector = inspectorIn(holder);
                // Not laid out outside a window: the colour it draws the dot in.
                return [inspector] { return inspector->projectButton()->dot().value_or(QColor()); };
            },
            [](const Theme &t) { return t.text; }},
        {"the inspector's study notes bar",
            [this](QWidget *holder) -> std::function<QColor()> {
                TaskInspector *inspector = inspectorIn(holder);
                return [inspector] { return barColor(inspector->studyNotes()->bar()); };
            },
            [](const Theme &t) { return t.text; }},
    };
    // If both looks had the same colour, the second comparison would pass without any change
    // taking place.
    ASSERT_NE(m_dark.text, Theme::standard().text);
    ASSERT_NE(m_dark.muted, Theme::standard().muted);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has no parent at first. Adding it to the layout below gives it to the window, which then
        // deletes it.
        auto *holder = new QWidget;
        const std::function<QColor()> shown = c.make(holder);
        EXPECT_EQ(shown(), c.expected(Theme::standard())) << "outside a window: the standard look";
        QWidget window;
        // The theme is set before the holder arrives, so the widgets must react to being moved in,
        // not to a change of theme around them.
        ThemeScope::set(&window, m_dark);
        (new QVBoxLayout(&window))->addWidget(holder);
        settle();
        EXPECT_EQ(shown(), c.expected(m_dark));
    }
}

// A mounted tasks screen and calendar settings change their colours when the appearance setting
// turns them from light to dark and back.
TEST_F(ThemeFollowTest, MountedScreensFollowTheAppearance)
{
    // Set before the widgets are built, so they begin in the light look; 2 is the dark one, as the
    // check in the loop shows.
    m_defaults.set(Settings::appearance, qint64(1));
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *screen = new TasksScreen(m_environment);
    auto *pane = new CalendarSettingsPane(m_environment);
    row->addWidget(screen, 1);
    row->addWidget(pane);
    m_themes.install(&window);
    window.resize(1900, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Selecting through the state fills the inspector by the same path the screen uses when
    // mounted.
    m_state->setSelectedTaskID(m_task->uid());
    settle();
    TaskInspector &inspector = *screen->inspector();
    ASSERT_EQ(inspector.task(), m_task);
    // Fatal, because the probes index rows 0 and 1.
    ASSERT_EQ(inspector.subtaskRows().size(), 2);

    struct Probe
    {
        const char *name;
        std::function<QColor()> shown;
        std::function<QColor(const Theme &)> expected;
    };
    // The lambdas capture by reference and look up rows and buttons at each call, so widgets
    // rebuilt by a theme change are still found.
    const QList<Probe> probes{
        {"open subtask title",
            [&] { return inspector.subtaskRows()[0]->titleField()->palette().color(QPalette::Text); },
            [](const Theme &t) { return t.text; }},
        {"done subtask title",
            [&] { return inspector.subtaskRows()[1]->titleField()->palette().color(QPalette::Text); },
            [](const Theme &t) { return t.muted; }},
        {"project dot", [&] { return projectDot(inspector.projectButton()); },
            [](const Theme &t) { return t.text; }},
        {"study notes bar", [&] { return barColor(inspector.studyNotes()->bar()); },
            [](const Theme &t) { return t.text; }},
        {"calendar account dot", [&] { return accountDot(pane); }, [](const Theme &t) { return t.accent; }},
    };
    // The first value repeats the one already set and checks the starting look; the last shows
    // that dark colours do not stick on the way back.
    for (const qint64 appearance : {qint64(1), qint64(2), qint64(1)}) {
        m_defaults.set(Settings::appearance, appearance);
        settle();
        // The expected colours come from the scope the screen sits in. The check after it keeps
        // the probes from passing against a theme that did not switch.
        const Theme theme = ThemeScope::of(screen);
        ASSERT_EQ(theme.isDark, appearance == 2);
        for (const Probe &probe : probes) {
            SCOPED_TRACE(std::string(probe.name) + (theme.isDark ? " (dark)" : " (light)"));
            EXPECT_EQ(probe.shown(), probe.expected(theme));
        }
    }
}
