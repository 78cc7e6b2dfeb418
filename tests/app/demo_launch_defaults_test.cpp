/*
 * Runs the demo's launch steps on a fresh UI state under different command-line keys and compares
 * the result with a table of expected outcomes. The fixture first fills two stores with demo
 * records, one of them with the PDF key set. For each row, launch() builds an AppState over that
 * row's arguments, applies the keys, then the selection, and turns the selected ids back into
 * titles. That lets the table name records by title, since it never sees their ids. The rows share
 * the two stores and the fixed clock, but not the UI state.
 */
#include "app/demo_launch_defaults.h"
#include "core/demo/demo_mode.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "platform/api/manual_clock.h"
#include "ui/state/app_state.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Any sheet other than these two reads back from launch() as none.
enum class Sheet { none, settings, newEvent };

// What a launch leaves in the UI state, with records named by title.
struct Outcome
{
    // These initial values are also the expectation for a launch without keys, written as {} in
    // the table, so changing one changes what those rows demand.
    MainTab tab = MainTab::tasks;
    CalendarMode mode = CalendarMode::month;
    bool palette = false;
    QString task;
    QString note;
    QString taskDetail;
    QString noteDetail;
    Sheet sheet = Sheet::none;
    QString project;
    // The comparison covers every field, so a field added here is checked in all rows once
    // launch() fills it.
    bool operator==(const Outcome &) const = default;
};

// GoogleTest finds this operator through the namespace of Outcome and uses it to print both sides
// of a failed comparison. The sheet appears as its number: 0 none, 1 settings, 2 new event.
std::ostream &operator<<(std::ostream &out, const Outcome &o)
{
    return out << "tab " << MainTabs::rawValue(o.tab).toStdString() << ", mode "
               << CalendarModes::rawValue(o.mode).toStdString() << ", palette " << o.palette << ", task '"
               << o.task.toStdString() << "', note '" << o.note.toStdString() << "', task detail '"
               << o.taskDetail.toStdString() << "', note detail '" << o.noteDetail.toStdString()
               << "', sheet " << int(o.sheet) << ", project '" << o.project.toStdString() << "'";
}

class DemoLaunchDefaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_plain = store(u"plain.store"_s, {});
        m_withPdf = store(u"pdf.store"_s, {u"-BWPdfNote"_s, u"YES"_s});
        // A fatal failure here keeps the test body from running, so the body can dereference both
        // stores without a check.
        ASSERT_TRUE(m_plain && m_withPdf);
    }

    // Opens a store file in the temporary folder and fills it with demo records as the arguments
    // ask. Returns null if the store can't be opened.
    std::unique_ptr<ModelContext> store(const QString &name, const QStringList &arguments)
    {
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(m_dir.filePath(name), &error);
        if (context) {
            // Each store is filled under a settings file of its own, such as plain.store.json,
            // apart from the settings.json that launch() uses.
            Defaults defaults(m_dir.filePath(name + u".json"_s), arguments);
            DemoMode::insertDemoData(*context, defaults, m_now);
        }
        return context;
    }

    // Starts the UI state as the app object does and reads back what the keys did.
    Outcome launch(const QStringList &arguments, const ModelContext &context)
    {
        const Defaults defaults(m_dir.filePath(u"settings.json"_s), arguments);
        AppState state(defaults, m_clock);
        DemoMode::apply(state, defaults);
        DemoMode::selectDefaults(state, context, defaults);

        // Both lookups give an empty title for a null id or one that no record has, which matches
        // an expectation left empty.
        const auto taskTitle = [&context](const QUuid &uid) {
            for (const TaskItem *task : context.fetch<TaskItem>())
                if (!uid.isNull() && task->uid() == uid)
                    return task->title();
            return QString();
        };
        const auto noteTitle = [&context](const QUuid &uid) {
            for (const Note *note : context.fetch<Note>())
                if (!uid.isNull() && note->uid() == uid)
                    return note->title();
            return QString();
        };
        Outcome outcome;
        outcome.tab = state.tab();
        outcome.mode = state.calendarMode();
        outcome.palette = state.showPalette();
        outcome.task = taskTitle(state.selectedTaskID());
        outcome.note = noteTitle(state.selectedNoteID());
        outcome.taskDetail = taskTitle(state.phoneTaskDetail());
        outcome.noteDetail = noteTitle(state.phoneNoteDetail());
        // With no sheet set, the outcome keeps its initial none.
        if (state.sheet())
            outcome.sheet = std::holds_alternative<SheetKind::Settings>(state.sheet()->value)
                ? Sheet::settings
                : std::holds_alternative<SheetKind::NewEvent>(state.sheet()->value) ? Sheet::newEvent
                                                                                    : Sheet::none;
        // The project id is read only when the filter is of the project kind. A project is itself
        // a TaskItem, so the task lookup finds its title.
        if (state.taskFilter().kind == TaskFilter::Kind::project)
            outcome.project = taskTitle(state.taskFilter().projectID);
        return outcome;
    }

    // Declared before the stores so that it is destroyed after them: the folder goes only once
    // they are closed.
    QTemporaryDir m_dir;
    // The start of the demo stores and of the UI state.
    const QDateTime m_now{QDate(2026, 3, 10), QTime(9, 0)};
    // Must stay below m_now, because members are initialized in order of declaration and the clock
    // starts from that value.
    const ManualClock m_clock{m_now};
    std::unique_ptr<ModelContext> m_plain;
    std::unique_ptr<ModelContext> m_withPdf;
};

} // namespace

TEST_F(DemoLaunchDefaults, KeysSetUpTheFirstScreen)
{
    const QString booking = u"가족 여행 숙소 예약"_s;
    const QString trip = u"제주 여행 계획"_s;
    const QString exam = u"기출문제 1회 풀기"_s;
    // What -BWDemo leaves when no other key changes it. The rows for keys that match nothing
    // expect exactly this, so a failed lookup must keep the usual selection.
    const Outcome demo{MainTab::tasks, CalendarMode::month, false, booking, trip, {}, {}, Sheet::none, {}};
    // Copies the demo outcome and applies one change, so a row states only how it differs.
    const auto with = [&demo](auto change) {
        Outcome o = demo;
        change(o);
        return o;
    };
    // Decomposition splits the two syllables into five code units, so a plain comparison with the
    // composed key would fail. Both spellings must still select the same task.
    const QString decomposed = u"기출"_s.normalized(QString::NormalizationForm_D);

    const struct
    {
        const char *name;
        QStringList arguments;
        // Chosen apart from the arguments, so that -BWPdfNote can also be run against the store
        // filled without that key.
        bool pdfStore;
        Outcome expected;
    } cases[] = {
        {"nothing", {}, false, {}},
        {"outside demo: tab, mode and palette still apply",
            {u"-BWTab"_s, u"notes"_s, u"-BWMode"_s, u"day"_s, u"-BWPalette"_s, u"YES"_s}, false,
            [] {
                // Starts from an empty outcome instead of the demo one, since without -BWDemo no
                // task or note is selected.
                Outcome o;
                o.tab = MainTab::notes;
                o.mode = CalendarMode::day;
                o.palette = true;
                return o;
            }()},
        {"outside demo: the selection keys do nothing",
            {u"-BWTask"_s, u"기출"_s, u"-BWSettings"_s, u"YES"_s, u"-BWProject"_s, u"정보처리기사"_s}, false,
            {}},
        {"raw values are case-sensitive",
            {u"-BWTab"_s, u"Notes"_s, u"-BWMode"_s, u"Week"_s, u"-BWDemo"_s, u"YES"_s}, false, demo},
        {"settings is no tab", {u"-BWTab"_s, u"settings"_s}, false, {}},
        {"demo selects the booking task and the trip note", {u"-BWDemo"_s, u"YES"_s}, false, demo},
        {"the PDF note", {u"-BWDemo"_s, u"YES"_s, u"-BWPdfNote"_s, u"YES"_s}, true,
            with([](Outcome &o) { o.note = u"오답노트"_s; })},
        {"the PDF note asked for but missing", {u"-BWDemo"_s, u"YES"_s, u"-BWPdfNote"_s, u"YES"_s}, false,
            with([](Outcome &o) { o.note.clear(); })},
        {"a note by the start of its title", {u"-BWDemo"_s, u"YES"_s, u"-BWNote"_s, u"오답"_s}, true,
            with([](Outcome &o) { o.note = u"오답노트"_s; })},
        {"a note no title begins with", {u"-BWDemo"_s, u"YES"_s, u"-BWNote"_s, u"없는 노트"_s}, false, demo},
        {"details", {u"-BWDemo"_s, u"YES"_s, u"-BWDetail"_s, u"YES"_s}, false, with([&](Outcome &o) {
             o.taskDetail = booking;
             o.noteDetail = trip;
         })},
        {"a task by the start of its title", {u"-BWDemo"_s, u"YES"_s, u"-BWTask"_s, u"기출"_s}, false,
            with([&](Outcome &o) {
                // Naming a task opens its detail too, though -BWDetail is not given. The note
                // detail stays empty.
                o.task = exam;
                o.taskDetail = exam;
            })},
        {"a task title in decomposed form", {u"-BWDemo"_s, u"YES"_s, u"-BWTask"_s, decomposed}, false,
            with([&](Outcome &o) {
                o.task = exam;
                o.taskDetail = exam;
            })},
        {"a task no title begins with", {u"-BWDemo"_s, u"YES"_s, u"-BWTask"_s, u"없는 할 일"_s}, false, demo},
        {"a project by its title", {u"-BWDemo"_s, u"YES"_s, u"-BWProject"_s, u"정보처리기사"_s}, false,
            with([](Outcome &o) { o.project = u"정보처리기사"_s; })},
        {"a project prefix is not enough", {u"-BWDemo"_s, u"YES"_s, u"-BWProject"_s, u"정보"_s}, false, demo},
        {"a plain task is no project", {u"-BWDemo"_s, u"YES"_s, u"-BWProject"_s, u"물 마시기"_s}, false,
            demo},
        {"the settings sheet", {u"-BWDemo"_s, u"YES"_s, u"-BWSettings"_s, u"YES"_s}, false,
            with([](Outcome &o) { o.sheet = Sheet::settings; })},
        {"the new-event sheet replaces the settings sheet",
            {u"-BWDemo"_s, u"YES"_s, u"-BWSettings"_s, u"YES"_s, u"-BWNewEvent"_s, u"YES"_s}, false,
            with([](Outcome &o) { o.sheet = Sheet::newEvent; })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A mismatch doesn't stop the loop, so one run reports every failing row under its traced
        // name.
        EXPECT_EQ(launch(c.arguments, c.pdfStore ? *m_withPdf : *m_plain), c.expected);
    }
}
