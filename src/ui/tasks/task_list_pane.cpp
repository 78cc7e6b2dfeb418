/*
 * Builds the task list screen from a chip row, a header and a scrolling body, and keeps them in
 * step with the app state, the settings and the store. Control runs in a loop: a chosen chip or
 * sort is written to AppState or Defaults, and their change signals lead to showFilter(), which
 * hands the filter to the model first and then refreshes whatever reads from the model. The
 * model's groupsChanged signal updates the header and the empty state. Done counts take a path of
 * their own, where store changes start a zero-length timer that ends in recountDone().
 */
#include "ui/tasks/task_list_pane.h"

#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/settings_table.h"
#include "core/store/store_lists.h"
#include "core/tasks/store_task_counts.h"
#include "core/tasks/task_grouping.h"
#include "core/tasks/task_sort.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/design/clear_scroll.h"
#include "ui/design/design_font.h"
#include "ui/design/focus_ring.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_scope.h"
#include "ui/design/mono_border.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/screen_header_row.h"
#include "ui/design/sideways_scroll.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"
#include "ui/study/study_panel.h"
#include "ui/tasks/filter_chip_strip.h"
#include "ui/tasks/project_menu.h"
#include "ui/tasks/quick_add_row.h"
#include "ui/tasks/task_context_menu.h"
#include "ui/tasks/task_list_model.h"
#include "ui/tasks/task_list_view.h"
#include "ui/tasks/task_sidebar_model.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

const QString TaskListPane::emptyMessage
    = Shortcuts::hint(Shortcuts::newTask()) + QStringLiteral("으로 새 할 일을 추가하세요");

namespace {

constexpr int chipInsetX = 10;
constexpr int chipInsetY = 6;
// Shared by the add chip's focus ring and the name field's border, so the two have the same
// corners when one takes the other's place.
constexpr qreal chipRadius = 5;
// The empty state begins this far below the top of the list's viewport.
constexpr int emptyTop = 60;
constexpr int listMinimumHeight = 160;

QLabel *plainLabel(const QFont &font, QPalette::ColorRole role = QPalette::WindowText)
{
    auto *label = new QLabel;
    // Titles are typed by the user. Left to guess the format, QLabel would draw a project named
    // "<b>x</b>" as bold text instead of showing the characters.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setForegroundRole(role);
    return label;
}

// The sort menu's face: its label in `muted` inside a thin outline.
class SortButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override
    {
        // Measured in the font paintEvent() draws with, so the two must change together. The text
        // is centred, so the extra 14 and 6 leave 7 on each side and 3 above and below: a label 60
        // wide asks for 74.
        const QFont f = DesignFont::mono(10);
        return {DesignFont::textWidth(f, text()) + 14, DesignFont::lineHeight(f) + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The theme is looked up at each paint and not kept, so a repaint is enough to take on new
        // colours. The base class is not called, which leaves out the style's own frame and menu
        // arrow.
        const Theme theme = ThemeScope::of(this);
        Squircle::strokeInside(p, rect(), 4, theme.line);
        p.setFont(DesignFont::mono(10));
        p.setPen(theme.muted);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// "+ 프로젝트" at the end of the chip row: a chip that adds, its label muted.
class AddChip : public QAbstractButton
{
public:
    explicit AddChip(const QString &label)
    {
        setText(label);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The chip can be reached with Tab, but a click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
    }

    // Size and drawing both come from FilterChipStrip, so this separate button lines up with the
    // chips beside it.
    QSize sizeHint() const override { return FilterChipStrip::chipSize(text()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const Theme theme = ThemeScope::of(this);
        FilterChipStrip::paintChip(p, rect(), text(), false, true, theme);
        // Drawn after the chip, so the ring lies on top of it.
        if (FocusRing::shown(this))
            FocusRing::paint(p, rect(), chipRadius, theme);
    }
};

} // namespace

TaskListPane::TaskListPane(const ShellEnvironment &environment, TaskSidebarModel *sidebar,
    RecordList<TaskItem> *projects, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_sidebar(sidebar)
    , m_projects(projects)
    , m_model(new TaskListModel(
          &environment.lists->taskList, environment.context, *environment.reminders, *environment.day, this))
    , m_chipRow(new QWidget(this))
    , m_chipScroll(new SidewaysScroll(m_chipRow))
    , m_chipStrip(new FilterChipStrip)
    , m_addChip(new AddChip(u"+ 프로젝트"_s))
    , m_chipField(new QLineEdit)
    , m_title(plainLabel(DesignFont::body(15, QFont::DemiBold)))
    , m_date(plainLabel(DesignFont::body(13), QPalette::PlaceholderText))
    , m_counts(plainLabel(DesignFont::mono(11), QPalette::PlaceholderText))
    , m_sort(new SortButton)
    , m_sortMenu(new QMenu(this))
    , m_quickAdd(new QuickAddRow(
          environment,
          [projects] {
              // The projects are read when the function is called, not when the pane is built, so
              // one added in between is included.
              QList<TaskItem *> list;
              for (int row = 0; row < projects->size(); ++row)
                  list.append(projects->at(row));
              return list;
          },
          this))
    , m_quickAddRule(new Hairline(Qt::Horizontal, this))
    , m_studyPanel(new StudyPanel(environment, this))
    , m_studyRule(new Hairline(Qt::Horizontal, this))
    , m_projectNotes(new ProjectNotesSection(environment, this))
    , m_notesRule(new Hairline(Qt::Horizontal, this))
    , m_body(new QScrollArea(this))
    , m_view(new TaskListView(m_model, this))
    , m_empty(new MonoEmptyState(QString(), emptyMessage, m_view->viewport()))
{
    // The chip row: smart lists, projects and the add-project control, scrolling sideways.
    auto *chips = new QWidget;
    auto *chipLine = new QHBoxLayout(chips);
    chipLine->setContentsMargins(16, 8, 16, 8);
    chipLine->setSpacing(FilterChipStrip::spacing);
    m_chipField->setPlaceholderText(u"프로젝트 이름"_s);
    MonoFieldStyle::plain(m_chipField, DesignFont::body(12));
    // QLineEdit keeps a small margin of its own around its text, so the chip insets are reduced to
    // 10 - 2 = 8 and 6 - 1 = 5.
    m_chipField->setTextMargins(chipInsetX - 2, chipInsetY - 1, chipInsetX - 2, chipInsetY - 1);
    MonoBorder::apply(m_chipField, chipRadius);
    m_chipField->setFixedWidth(140);
    // eventFilter() waits for this field to lose the focus and then commits the name.
    m_chipField->installEventFilter(this);
    m_chipField->hide();
    chipLine->addWidget(m_chipStrip);
    chipLine->addWidget(m_addChip);
    chipLine->addWidget(m_chipField);
    // The stretch takes up spare width, which keeps the chips at the left when they do not fill
    // the row.
    chipLine->addStretch(1);
    m_chipScroll->setStrip(chips);
    auto *chipColumn = new QVBoxLayout(m_chipRow);
    chipColumn->setContentsMargins(0, 0, 0, 0);
    chipColumn->setSpacing(0);
    chipColumn->addWidget(m_chipScroll);
    chipColumn->addWidget(new Hairline(Qt::Horizontal, m_chipRow));
    // Read after the line has its widgets and margins, since an empty line would give too small a
    // height. It is set once, so whatever is shown in the row later has to fit it.
    m_chipScroll->setFixedHeight(chips->sizeHint().height());
    // The row stays hidden, and its chips unfilled, until setShowFilterChips() asks for it.
    m_chipRow->hide();

    auto *header = new ScreenHeaderRow(this);
    header->addWidget(m_title);
    header->addWidget(m_date);
    header->addStretch(1);
    header->addWidget(m_counts);
    header->addWidget(m_sort);
    m_sort->setMenu(m_sortMenu);
    // A press opens the menu straight away; the button has no action of its own.
    m_sort->setPopupMode(QToolButton::InstantPopup);
    for (const TaskSort sort : TaskSorts::all) {
        // mid(6) cuts off "SORT: ", so "SORT: DUE" becomes "DUE" in the menu. Each label from
        // sortLabel() must keep a prefix of that length.
        QAction *item = m_sortMenu->addAction(sortLabel(int(sort)).mid(6));
        // Only the setting is written here. The list and the button's text follow when Defaults
        // announces the change, as they do when it is changed elsewhere.
        connect(item, &QAction::triggered, this,
            [this, sort] { m_env.defaults->set(Settings::taskSort, qint64(int(sort))); });
    }

    // The empty state lies over the list's viewport, so clicks have to pass through it to the
    // list.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The empty state is placed by hand and not by a layout, so eventFilter() has to hear of each
    // resize.
    m_view->viewport()->installEventFilter(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_chipRow);
    column->addWidget(header);
    // A project's study panel and its notes stand above the quick-add line, in project lists. The
    // list keeps room for a few rows; when the window is too short for all of it, the whole body
    // scrolls instead of squeezing the panel over its own lines.
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bodyColumn->addWidget(m_studyPanel);
    bodyColumn->addWidget(m_studyRule);
    bodyColumn->addWidget(m_projectNotes);
    bodyColumn->addWidget(m_notesRule);
    bodyColumn->addWidget(m_quickAdd);
    bodyColumn->addWidget(m_quickAddRule);
    // The list is the one part with a stretch, so it gets the height the others leave over.
    bodyColumn->addWidget(m_view, 1);
    m_view->setMinimumHeight(listMinimumHeight);
    ClearScroll::hold(m_body, body);
    column->addWidget(m_body, 1);

    AppState *state = environment.appState;
    connect(state, &AppState::taskFilterChanged, this, &TaskListPane::showFilter);
    connect(state, &AppState::selectedTaskIDChanged, this, [this](const QUuid &uid) {
        m_model->setSelectedID(uid);
        // The list scrolls only if the task has a row. One hidden by the present filter leaves the
        // scroll position alone.
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (const TaskItem *task = m_model->taskAt(row); task && task->uid() == uid)
                m_view->scrollTo(m_model->index(row));
        }
    });
    connect(environment.defaults, &Defaults::changed, this, [this](const QString &key) {
        // A new sort alters the source's query, so the whole filter is shown again; showing
        // completed tasks only regroups the rows at hand.
        if (key == Settings::taskSort.key) {
            showFilter();
        } else if (key == Settings::showCompletedTasks.key) {
            m_model->setShowCompleted(m_env.defaults->value(Settings::showCompletedTasks));
        }
    });
    // The header counts open tasks from the model's sections, so it has to be set again whenever
    // they change.
    connect(m_model, &TaskListModel::groupsChanged, this, &TaskListPane::refreshHeader);
    connect(m_model, &TaskListModel::groupsChanged, this, &TaskListPane::refreshEmptyState);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TaskListPane::refreshEmptyState);
    connect(m_view, &TaskListView::toggleRequested, this, [this](TaskItem *task) { m_model->toggle(*task); });
    connect(m_view, &TaskListView::selectRequested, this, [this](TaskItem *task) {
        m_env.appState->setSelectedTaskID(task->uid());
        m_env.appState->setPhoneTaskDetail(task->uid());
    });
    connect(m_view, &TaskListView::menuRequested, this, &TaskListPane::openMenu);
    connect(m_sidebar, &TaskSidebarModel::itemsChanged, this, &TaskListPane::refreshChips);
    connect(m_chipStrip, &FilterChipStrip::chosen, state, &AppState::setTaskFilter);
    connect(m_chipStrip, &FilterChipStrip::menuRequested, this, &TaskListPane::openChipMenu);
    connect(m_chipStrip, &FilterChipStrip::currentMoved, this,
        [this](const QRect &chip) { m_chipScroll->reveal(m_chipStrip, chip); });
    connect(m_addChip, &QAbstractButton::clicked, this, [this] {
        // The field is shown before it is given the focus, because a hidden widget cannot take
        // keyboard input.
        m_addChip->hide();
        m_chipField->show();
        m_chipField->setFocus();
    });
    connect(m_chipField, &QLineEdit::returnPressed, this, &TaskListPane::commitChipProject);

    // Done counts follow completions anywhere in the store, once per turn of the event loop.
    m_countLater.setSingleShot(true);
    m_countLater.setInterval(0);
    connect(&m_countLater, &QTimer::timeout, this, &TaskListPane::recountDone);
    connect(environment.context, &ModelContext::inserted, this, &TaskListPane::scheduleCounts);
    connect(environment.context, &ModelContext::removed, this, &TaskListPane::scheduleCounts);
    connect(environment.context, &ModelContext::changed, this, [this](PersistentModel *record, int property) {
        using P = TaskItem::Property;
        // These properties can alter the done count. A title cannot, so a new title for the shown
        // project refreshes the header without a recount.
        if (property == int(P::statusRaw) || property == int(P::completedAt) || property == int(P::isProject))
            scheduleCounts();
        else if (property == int(P::title) && m_model->filter().kind == TaskFilter::Kind::project
            && record == projectShown())
            refreshHeader();
    });
    // recountDone() leaves the figure empty while the store is still counting; this signal brings
    // it back once there is a number.
    connect(environment.taskCounts, &StoreTaskCounts::counted, this, &TaskListPane::recountDone);
    // The model dates its sections again by itself; the header's date and counts follow here.
    connect(environment.day, &DayWatch::dayChanged, this, &TaskListPane::recountDone);

    // Both values are in the model before showFilter() lists anything, so the first rows are
    // already grouped and marked by them. The signals are connected by then, so the header and
    // empty state follow.
    m_model->setShowCompleted(environment.defaults->value(Settings::showCompletedTasks));
    m_model->setSelectedID(state->selectedTaskID());
    showFilter();
    recountDone();
}

TaskListPane::~TaskListPane() = default;

QString TaskListPane::title(const TaskFilter &filter, const QList<TaskItem *> &projects)
{
    if (filter.kind != TaskFilter::Kind::project)
        return TaskSidebarModel::label(filter);
    // The title is looked up by id at each call, so a renamed project gives its new name.
    for (const TaskItem *project : projects) {
        if (project->uid() == filter.projectID)
            return project->title();
    }
    // Reached when the filter names a project that is not in the list, for instance because the
    // list passed in is empty.
    return u"프로젝트"_s;
}

QString TaskListPane::sortLabel(qint64 stored)
{
    // An unknown stored code counts as priority. showFilter() falls back the same way, so the
    // label names the order really used.
    switch (TaskSorts::fromCode(stored).value_or(TaskSort::priority)) {
    case TaskSort::priority:
        return u"SORT: PRIORITY"_s;
    case TaskSort::due:
        return u"SORT: DUE"_s;
    case TaskSort::created:
        return u"SORT: CREATED"_s;
    }
    return {};
}

QString TaskListPane::emptyLabel(const TaskFilter &filter)
{
    switch (filter.kind) {
    case TaskFilter::Kind::today:
        return u"NOTHING TODAY"_s;
    case TaskFilter::Kind::completed:
        return u"NOTHING DONE YET"_s;
    case TaskFilter::Kind::overdue:
        return u"NOTHING OVERDUE"_s;
    default:
        return u"NO TASKS"_s;
    }
}

void TaskListPane::setShowFilterChips(bool show)
{
    // The row must be made visible first: refreshChips() leaves an empty, hidden row unfilled.
    m_chipRow->setVisible(show);
    // Forgetting the last revealed chip makes the next refresh scroll to the current one again.
    m_revealedChip.reset();
    refreshChips();
}

void TaskListPane::showFilter()
{
    const TaskFilter filter = m_env.appState->taskFilter();
    const qint64 stored = m_env.defaults->value(Settings::taskSort);
    // The model comes first: projectShown(), the header and the empty state read the filter and
    // sections from it, and would otherwise describe the previous list.
    m_model->show(filter, TaskSorts::fromCode(stored).value_or(TaskSort::priority));
    m_sort->setText(sortLabel(stored));
    m_quickAdd->setFilter(filter);
    // The completed list has no quick-add line. Its rule is hidden along with it, or a stray line
    // would remain above the list.
    const bool quickAdd = filter.kind != TaskFilter::Kind::completed;
    m_quickAdd->setVisible(quickAdd);
    m_quickAddRule->setVisible(quickAdd);
    m_empty->setLabel(emptyLabel(filter));
    showProject();
    refreshHeader();
    refreshChips();
    refreshEmptyState();
}

void TaskListPane::showProject()
{
    // Null for a list that is not a project's. Both panels are told so, and the rules under them
    // are hidden here.
    TaskItem *project = projectShown();
    m_studyPanel->setProject(project);
    m_projectNotes->setProject(project);
    m_studyRule->setVisible(project != nullptr);
    m_notesRule->setVisible(project != nullptr);
}

void TaskListPane::scheduleCounts()
{
    // Starting a running timer only restarts it, so ten tasks completed in one go lead to one
    // count.
    m_countLater.start();
}

TaskItem *TaskListPane::projectShown() const
{
    const TaskFilter filter = m_model->filter();
    // Other filter kinds end the loop before it begins and give null, as does a project no longer
    // in the list. The project is looked up each time instead of being kept, so no pointer
    // outlives its record here.
    for (int row = 0; filter.kind == TaskFilter::Kind::project && row < m_projects->size(); ++row) {
        if (m_projects->at(row)->uid() == filter.projectID)
            return m_projects->at(row);
    }
    return nullptr;
}

void TaskListPane::recountDone()
{
    // This count covers whatever the pending timer was started for, so a second one is not needed.
    m_countLater.stop();
    // No value means not known yet, which differs from zero: zero is shown as a count, while no
    // value leaves the figures out.
    m_doneToday = m_env.taskCounts->isCounting()
        ? std::nullopt
        : std::optional<int>(m_env.taskCounts->doneToday(m_env.clock->now()));
    refreshHeader();
}

void TaskListPane::refreshHeader()
{
    const TaskFilter filter = m_model->filter();
    const TaskItem *project = projectShown();
    // With no project found, title() gets an empty list, so a smart list shows its label and a
    // missing project the general word.
    m_title->setText(project ? project->title() : title(filter, {}));
    // The date is set for each filter but shown only in the today list.
    m_date->setText(Fmt::monthDayKo(m_env.day->today()));
    m_date->setVisible(filter.kind == TaskFilter::Kind::today);
    // The header's figures come together, once the day's done tasks are counted.
    m_counts->setText(m_doneToday
            ? u"%1 OPEN · %2 DONE"_s.arg(TaskGrouping::openCount(m_model->groups(), filter)).arg(*m_doneToday)
            : QString());
    // Only the visibility depends on the width class. The text is still set on a phone, and
    // countsText() returns it.
    m_counts->setVisible(LayoutClasses::of(this) != LayoutClass::phone);
}

void TaskListPane::refreshChips()
{
    // A row meant to show is filled also while its screen is not on screen yet (a tab being built
    // or kept while another is shown), so it comes back with its chips.
    if (m_chipRow->isHidden() && m_chipStrip->chips().count() == 0)
        return;
    const TaskFilter shown = m_env.appState->taskFilter();
    // The chips are replaced before one is marked as shown, so the index read below refers to the
    // new set.
    m_chipStrip->setItems(m_sidebar->smartItems(), m_sidebar->projectItems());
    m_chipStrip->setShown(shown);
    // The row scrolls to the chip of a newly shown list, such as a project just made at its end.
    if (const int chip = m_chipStrip->shownIndex(); chip >= 0 && m_revealedChip != shown) {
        // Remembering the list keeps later refreshes from pulling the row back after the user has
        // scrolled it. A list whose chip does not exist yet is not remembered, so it is revealed
        // once the chip arrives.
        m_chipScroll->reveal(m_chipStrip, m_chipStrip->chipRect(chip));
        m_revealedChip = shown;
    }
}

void TaskListPane::openChipMenu(const TaskFilter &filter, const QPoint &globalPos)
{
    for (int row = 0; row < m_projects->size(); ++row) {
        // A filter that matches no project, such as a smart list's, runs through the loop and
        // opens no menu.
        if (m_projects->at(row)->uid() != filter.projectID)
            continue;
        auto *menu = new ProjectMenu(m_projects->at(row), m_env, this);
        // popup() returns while the menu is still open, so the menu cannot live on the stack; it
        // deletes itself when closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPos);
        return;
    }
}

void TaskListPane::commitChipProject()
{
    // Return and the focus loss that follows it make one project, not two.
    if (m_chipField->isHidden())
        return;
    // The name is taken before the field is cleared. Hiding the field makes it lose the focus,
    // which calls this method again from within hide(); by then the field counts as hidden and the
    // inner call returns.
    const QString name = m_chipField->text();
    m_chipField->clear();
    m_chipField->hide();
    m_addChip->show();
    // The name is passed on as typed, with no test here for an empty one.
    ProjectMenu::addProject(name, m_env);
}

bool TaskListPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chipField && event->type() == QEvent::FocusOut)
        commitChipProject();
    else if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        placeEmptyState();
    // The event is only observed: the base class's answer lets the field and the viewport handle
    // it as usual.
    return QWidget::eventFilter(watched, event);
}

void TaskListPane::refreshEmptyState()
{
    m_empty->setVisible(m_model->isEmpty());
    // Placed again at each refresh, shown or not, so it already fits when it appears.
    placeEmptyState();
}

void TaskListPane::placeEmptyState()
{
    const QRect area = m_view->viewport()->rect();
    // Coordinates are the viewport's, which is the parent. A viewport of 400 by 300 gives a height
    // of 300 - 60 = 240, and one only 40 high gives 0 instead of -20.
    m_empty->setGeometry(0, emptyTop, area.width(), std::max(0, area.height() - emptyTop));
}

void TaskListPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The pane outlives its tab's switches: a day that began while another tab showed is taken
    // up as this one comes back, even before the next look at the clocks.
    m_env.day->check();
}

void TaskListPane::openMenu(TaskItem *task, const QPoint &globalPos)
{
    auto *menu = new TaskContextMenu(task, m_env, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

QString TaskListPane::titleText() const
{
    return m_title->text();
}

QString TaskListPane::dateText() const
{
    // isHidden() tells whether the label itself was switched off. isVisible() would also be false
    // while the whole pane is off screen, and the date would be lost.
    return m_date->isHidden() ? QString() : m_date->text();
}

QString TaskListPane::countsText() const
{
    // Empty until the day's done tasks have been counted.
    return m_counts->text();
}

void TaskListPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Paints the background under the child widgets, in the theme of the moment.
    p.fillRect(rect(), ThemeScope::of(this).bg);
}
