/*
 * Fills the agenda column of the day view: task rows with a quick add, the study notes, the daily
 * note and a footer. setDay() is the way in; it points the note and the study section at the day,
 * then rebuilds the rows and the footer texts from the data it is given. Typed text goes from the
 * editor to the daily note, and the note's change signal leads back to showNote(), which picks the
 * editor, the read-only page or the placeholder. Pending text is flushed before the note turns
 * read-only and when the panel hides.
 */
#include "ui/calendar/day_agenda_panel.h"

#include "core/calendar/daily_note.h"
#include "core/calendar/day_summary.h"
#include "core/notes/markdown_editor_controller.h"
#include "core/notes/note_font_settings.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/tasks/task_actions.h"
#include "platform/api/clock.h"
#include "ui/calendar/day_rows.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_items.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/markdown_view.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"
#include "ui/study/study_panel.h"
#include "ui/tasks/task_context_menu.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Shared by the editor and the label that stands in for a missing note, so the empty area reads
// the same in both modes.
const QString placeholder = u"여기에 입력…"_s;

// The small "VIEW" / "EDIT" switch: its title at mono(10) in muted inside a rounded border.
class ModeButton : public QAbstractButton
{
public:
    explicit ModeButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFont(DesignFont::mono(10));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // Room of 6 and 2 pixels on each side plus a 1-pixel border all round: a title of 24 × 13
        // gives 38 × 19.
        return {DesignFont::textWidth(font(), text()) + 12 + 2, DesignFont::lineHeight(font()) + 4 + 2};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath border;
        // Half a pixel inwards puts the 1-pixel pen on the centres of the edge pixels, so the line
        // stays sharp and is not cut at the widget's edge.
        border.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        if (isDown())
            painter.fillPath(border, theme.sel);
        painter.setPen(QPen(theme.line, 1));
        painter.drawPath(border);
        painter.setPen(theme.muted);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

WrappedLabel *mutedText(const QFont &font, QWidget *parent)
{
    auto *label = new WrappedLabel(QString(), parent);
    label->setFont(font);
    label->setTone(WrappedLabel::Tone::muted);
    return label;
}

// The layout has no parent yet; the layout it is added to takes ownership. Without given margins
// it has none, instead of the style's own.
QVBoxLayout *stack(int spacing, const QMargins &margins = {})
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// Members are initialised in the order the class declares them. The editor needs the controller
// and the stack, and the pages need the stack, so those must stay declared first. The quick add
// gets a function instead of a date: it reads the day when asked, so it follows setDay() without
// being told.
DayAgendaPanel::DayAgendaPanel(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_daily(new DailyNote(*environment.context, *environment.clock, this))
    , m_controller(new MarkdownEditorController(this))
    , m_tasksLabel(new SectionLabel(QString(), this))
    , m_tasks(stack(8))
    , m_quickAdd(DayRows::taskField(
          environment, [this] { return m_day; }, this))
    , m_noteLabel(new SectionLabel(QString(), this))
    , m_mode(new ModeButton(this))
    , m_body(new QStackedWidget(this))
    , m_editor(new MarkdownEditor(m_controller, environment.defaults, *environment.clock,
          MarkdownEditor::styleFor(Theme::standard(), NoteFontSettings{}), m_body))
    , m_view(new MarkdownView(*environment.clock))
    , m_viewPage(new QScrollArea(m_body))
    , m_empty(mutedText(DesignFont::body(14), m_body))
    , m_focus(mutedText(DesignFont::mono(10), this))
    , m_events(mutedText(DesignFont::mono(10), this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QVBoxLayout *tasks = stack(8, {22, 18, 22, 18});
    auto *tasksHeading = new QHBoxLayout;
    tasksHeading->addWidget(m_tasksLabel, 0, Qt::AlignVCenter);
    tasksHeading->addStretch(1);
    // A hint only: the shortcut itself belongs to the window.
    WrappedLabel *hint = mutedText(DesignFont::mono(10), this);
    hint->setText(Shortcuts::hint(Shortcuts::newTask()));
    tasksHeading->addWidget(hint, 0, Qt::AlignVCenter);
    tasks->addLayout(tasksHeading);
    tasks->addLayout(m_tasks);
    tasks->addWidget(m_quickAdd);
    column->addLayout(tasks);

    // Made here, not in the initialiser list, so it is null until this line.
    m_studyNotes = new StudyNotesSection(m_environment, this);
    auto *studyNotes = new QVBoxLayout;
    studyNotes->setContentsMargins(22, 0, 22, 14);
    studyNotes->addWidget(m_studyNotes);
    column->addLayout(studyNotes);

    column->addWidget(new Hairline(Qt::Horizontal, this));

    auto *noteHeading = new QHBoxLayout;
    noteHeading->setContentsMargins(22, 16, 22, 8);
    noteHeading->addWidget(m_noteLabel, 0, Qt::AlignVCenter);
    noteHeading->addStretch(1);
    noteHeading->addWidget(m_mode, 0, Qt::AlignVCenter);
    column->addLayout(noteHeading);
    connect(m_mode, &QAbstractButton::clicked, this, [this] { setEditing(!m_editing); });

    m_editor->setPlaceholderText(placeholder);
    m_editor->setFrameShape(QFrame::NoFrame);
    // Lets the background painted by the panel show through behind the text.
    m_editor->viewport()->setAutoFillBackground(false);
    m_body->addWidget(m_editor);
    m_viewPage->setFrameShape(QFrame::NoFrame);
    // The note takes the width of the scroll area, so its text wraps; the horizontal bar can then
    // stay off.
    m_viewPage->setWidgetResizable(true);
    m_viewPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view was made without a parent; the scroll area owns it from here.
    m_viewPage->setWidget(m_view);
    m_view->setFonts(std::nullopt, 14, 1.75);
    m_body->addWidget(m_viewPage);
    m_empty->setText(placeholder);
    m_body->addWidget(m_empty);
    auto *bodyMargins = new QVBoxLayout;
    bodyMargins->setContentsMargins(22, 0, 22, 0);
    bodyMargins->addWidget(m_body);
    // The only part of the column with a stretch, so the note takes the height that tasks, study
    // notes and footer leave.
    column->addLayout(bodyMargins, 1);

    column->addWidget(new Hairline(Qt::Horizontal, this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(22, 10, 22, 10);
    footer->addWidget(m_focus, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    footer->addWidget(m_events, 0, Qt::AlignVCenter);
    column->addLayout(footer);

    // These two connections form a loop: an edit is written to the note, and a change of the note
    // is shown again. It stays quiet while typing because the editor leaves text it already holds
    // alone.
    connect(m_editor, &MarkdownEditor::textEdited, m_daily, &DailyNote::write);
    connect(m_daily, &DailyNote::noteChanged, this, &DayAgendaPanel::showNote);
    AppState *state = environment.appState;
    connect(m_view, &MarkdownView::noteOpenRequested, state, [state](Note *note) { state->open(*note); });
    connect(m_view, &MarkdownView::taskOpenRequested, state, [state](TaskItem *task) { state->open(*task); });
    // A failed save keeps its changes pending for the next one.
    connect(m_view, &MarkdownView::saveRequested, environment.context,
        [context = environment.context] { context->save(); });
    // The handler keeps its own copy of the environment and does not reach through the panel. The
    // toggle is saved at once instead of waiting for a later save.
    connect(m_view, &MarkdownView::taskToggleRequested, state, [environment](TaskItem *task) {
        TaskActions::toggleComplete(*task, *environment.reminders, environment.clock->now());
        environment.context->save();
    });
    connect(m_view, &MarkdownView::noteCreationRequested, state, [environment](const QString &title) {
        environment.appState->newNote(*environment.context, environment.clock->now(), title);
    });
    // The filter is set before the tab changes, so the notes tab comes up already filtered.
    connect(m_view, &MarkdownView::tagFilterRequested, state, [state](const QString &tag) {
        state->setNoteFilter(NoteFilter::byTag(tag));
        state->setTab(MainTab::notes);
    });
    Defaults *defaults = environment.defaults;
    m_editor->followAppearance(environment.themes, [defaults] {
        NoteFontSettings fonts = NoteFontSettings::current(*defaults);
        // The daily note keeps the user's face at the smallest size and the middle spacing.
        fonts.sizeIndex = 0;
        fonts.spacingIndex = 1;
        return fonts;
    });
    // The flag starts as true already; the call is needed for the button's title and the first
    // page of the stack.
    setEditing(true);
}

DayAgendaPanel::~DayAgendaPanel() = default;

// Also takes new data for the day already shown. Two times on one date, such as 09:00 and 17:30,
// reduce to the same start of day, so the second call leaves the note and the study section where
// they are and renews only the rest.
void DayAgendaPanel::setDay(const QDateTime &day, const DayData &data)
{
    const QDateTime start = Dates::startOfDay(day);
    if (start != m_day) {
        m_day = start;
        m_noteLabel->setText(u"Daily note · "_s + Fmt::isoDate(m_day));
        m_daily->setDay(m_day);
        m_studyNotes->setDay(m_day);
    }
    // Runs for an unchanged day too, so that a read-only note resolves its links against the
    // current store.
    showNote();

    // The old rows are given up for later disposal, because a rebuild can be set off by a row
    // whose own handler is still running.
    LayoutItems::clear(m_tasks, LayoutItems::Disposal::later);
    m_tasksLabel->setText(DaySummary::taskCounts(data));
    for (TaskItem *task : data.tasks) {
        DayRow *row = DayRows::task(m_environment, *task, this);
        // The same right-click menu as a task row of the tasks tab.
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QWidget::customContextMenuRequested, this, [this, row, task](const QPoint &at) {
            // The panel is the menu's parent, not the row: a rebuild of the rows while the menu is
            // open then does not take it away. It deletes itself on closing.
            auto *menu = new TaskContextMenu(task, m_environment, this);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(row->mapToGlobal(at));
        });
        m_tasks->addWidget(row);
    }

    m_focus->setText(DaySummary::focusFooter(data, *m_environment.defaults));
    m_events->setText(DaySummary::eventsFooter(data));
}

void DayAgendaPanel::showNote()
{
    Note *note = m_daily->note();
    if (m_editing) {
        // A change made elsewhere shows; what the editor holds already is left alone, caret included.
        m_editor->setDocumentText(m_daily->text(), std::nullopt);
        m_body->setCurrentWidget(m_editor);
        return;
    }
    // The read-only note resolves its links against the whole store, so only while it is shown.
    m_view->setNote(note);
    m_view->setNotes(m_environment.context->fetch<Note>());
    m_view->setTasks(m_environment.context->fetch<TaskItem>());
    // A day without a note shows the placeholder instead of a blank page. The cast only gives both
    // branches one type.
    m_body->setCurrentWidget(note ? m_viewPage : static_cast<QWidget *>(m_empty));
}

// Flushing comes first, so the read-only page shows the last words typed. The button names the
// mode a click leads to, not the current one, and its width follows that title.
void DayAgendaPanel::setEditing(bool editing)
{
    if (!editing)
        m_daily->flush();
    m_editing = editing;
    m_mode->setText(editing ? u"VIEW"_s : u"EDIT"_s);
    m_mode->updateGeometry();
    showNote();
}

QWidget *DayAgendaPanel::noteBody() const
{
    // For a read-only note this is the scroll area, not the view inside it.
    return m_body->currentWidget();
}

QString DayAgendaPanel::tasksCaption() const
{
    return m_tasksLabel->text();
}

int DayAgendaPanel::taskRows() const
{
    // Counts the items of the layout, so nothing but task rows may be added to it.
    return int(m_tasks->count());
}

QStringList DayAgendaPanel::footer() const
{
    return {m_focus->text(), m_events->text()};
}

void DayAgendaPanel::hideEvent(QHideEvent *event)
{
    // Hiding a parent, as when another tab is opened, sends this event too, so text still waiting
    // to be saved is not left behind.
    m_daily->flush();
    QWidget::hideEvent(event);
}

void DayAgendaPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeScope::of(this).bg);
}
