/*
 * Builds the fixed widgets of a task editor once and afterwards only refills them from the task.
 * An edit goes from a widget's signal through task(), which gives nullptr for a deleted record,
 * into the task; the store's signals then reach recordChanged() or recordRemoved(), which mark
 * what is out of date and start a zero-delay timer that ends in refresh(). Costlier parts, such as
 * the note index and the focus summary, are recomputed only while their stale flag is set. Typed
 * text passes through a FieldDraft per field, and setTask() has to commit these drafts before it
 * replaces m_task. SubtaskRow holds just an id, a title and a done state and reports edits as
 * signals, so refreshSubtasks() can hand a row from one subtask to another.
 */
#include "ui/tasks/task_inspector.h"

#include "core/focus/pomodoro_timer.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/settings_table.h"
#include "core/store/task_item.h"
#include "core/store/touchable.h"
#include "core/tasks/task_actions.h"
#include "core/tasks/task_edits.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/field_draft.h"
#include "ui/design/ghost_button.h"
#include "ui/design/hairline.h"
#include "ui/design/icon_button.h"
#include "ui/design/layout_items.h"
#include "ui/design/link_button.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/placeholder_text_editor.h"
#include "ui/design/popover_frame.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/design/value_button.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"
#include "ui/study/study_task_notes.h"
#include "ui/tasks/due_picker.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Each caption of the property grid gets this fixed width in addRow(), so the value column starts
// at the same x whatever the label.
constexpr int labelWidth = 83;

// The task's title: plain text that wraps and grows downwards as it does; Return ends the edit
// instead of breaking the line. edited() reports the user's edits only.
class TitleField : public QPlainTextEdit
{
public:
    explicit TitleField(QWidget *parent)
        : QPlainTextEdit(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setFont(DesignFont::body(17, QFont::DemiBold));
        setPlaceholderText(u"제목"_s);
        // Tab moves on to the next field instead of putting a tab character into the title.
        setTabChangesFocus(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // With no document margin, fitHeight() can work from the line count and the line height
        // alone.
        document()->setDocumentMargin(0);
        QPalette palette;
        palette.setColor(QPalette::Base, Qt::transparent);
        setPalette(palette);
        viewport()->setAutoFillBackground(false);
        // Typing that adds or removes a wrapped line changes the document size, and the field
        // follows it. Both scroll bars are off, so a height left behind would cut the last line.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
        fitHeight();
    }

    // Replaces the text without it counting as an edit. setPlainText() emits textChanged() before
    // it returns, so m_setting is true exactly while that signal runs, and the handler in
    // TaskInspector::build() leaves early. Equal text is skipped because setPlainText() would also
    // reset the caret and the undo history.
    void setText(const QString &text)
    {
        if (text == toPlainText())
            return;
        m_setting = true;
        setPlainText(text);
        m_setting = false;
    }
    bool setting() const { return m_setting; }

protected:
    // Return and Enter stop here and are not passed to the base class, so they insert no line
    // break. Giving up the focus is what ends the edit.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            clearFocus();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    // A new width wraps the title differently, so the height is worked out again. This does not
    // loop: fitHeight() sets a height only if it differs from the present one.
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        fitHeight();
    }

private:
    void fitHeight()
    {
        // Lines of the plain text layout, each of the font's line height, plus 3 pixels between lines.
        const int lines = std::max(1, int(document()->documentLayout()->documentSize().height()));
        // The plain text layout gives its document height in lines, not pixels. With a line
        // spacing of 22, a title wrapped onto two lines gets 2 * (22 + 3) + 2 = 52 pixels; an
        // empty title still counts as one line and gets 27.
        const int height = lines * (fontMetrics().lineSpacing() + 3) + 2;
        if (height != this->height())
            setFixedHeight(height);
    }

    bool m_setting = false;
};

// A section caption with the room under it.
QWidget *caption(SectionLabel *label, QVBoxLayout *column)
{
    column->addWidget(label);
    column->addSpacing(8);
    return label;
}

// Puts a hairline between two sections with the same space above and below it.
void rule(QVBoxLayout *column, QWidget *parent, int space)
{
    column->addSpacing(space);
    column->addWidget(new Hairline(Qt::Horizontal, parent));
    column->addSpacing(space);
}

} // namespace

// The row never touches a task itself. Its signals carry m_id as it is when they are emitted, so
// the same connections keep working after show() has given the row another subtask.
SubtaskRow::SubtaskRow(QWidget *parent)
    : QWidget(parent)
    , m_box(new MonoCheckbox(13, this))
    , m_title(new QLineEdit(this))
    , m_draft(new FieldDraft(
          m_title, [this] { return m_title->text(); },
          [this](const QString &title) { m_title->setText(title); },
          [this](const QString &title) { Q_EMIT renamed(m_id, title); }))
    , m_remove(new IconButton(u"xmark"_s, u"삭제"_s, 18, 9, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(8);
    row->addWidget(m_box);
    row->addWidget(m_title, 1);
    row->addWidget(m_remove);
    MonoFieldStyle::plain(m_title, DesignFont::body(13));
    m_title->setPlaceholderText(u"하위 작업"_s);
    connect(m_box, &QAbstractButton::clicked, this, [this] { Q_EMIT toggled(m_id); });
    // textEdited() fires for the user's typing but not for setText(), so titles written by show()
    // do not come back as renames. The draft is told first that the field is in use, then the new
    // title goes out.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_draft->edited();
        Q_EMIT renamed(m_id, text);
    });
    connect(m_remove, &QAbstractButton::clicked, this, [this] { Q_EMIT removed(m_id); });
}

void SubtaskRow::show(const QUuid &id, const QString &title, bool done)
{
    if (id == m_id) {
        m_draft->show(title);
    } else {
        // This must come before m_id changes: the draft's commit emits renamed() with m_id, so
        // text held back for the old subtask would otherwise be written to the new one.
        m_draft->commit();
        m_id = id;
        if (m_title->text() != title)
            m_title->setText(title);
    }
    // The cast holds because the constructor always creates m_box as a MonoCheckbox, although the
    // member is declared as the base class.
    static_cast<MonoCheckbox *>(m_box)->setChecked(done);
    QFont font = m_title->font();
    font.setStrikeOut(done);
    m_title->setFont(font);
    m_done = done;
    applyTitleColor();
}

void SubtaskRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The window's theme arrives as a new palette; a move under another window as a parent change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        applyTitleColor();
}

// The field's text colour is set explicitly, so a new theme does not reach it by palette
// inheritance and it has to be chosen again here. Nothing is set when the colour is already right,
// which spares the field a needless palette change.
void SubtaskRow::applyTitleColor()
{
    const Theme theme = ThemeScope::of(this);
    const QColor wanted = m_done ? theme.muted : theme.text;
    if (m_title->palette().color(QPalette::Text) == wanted)
        return;
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::Text, wanted);
    m_title->setPalette(palette);
}

bool SubtaskRow::isTyping() const
{
    return m_draft->isTyping();
}

void SubtaskRow::commitDraft()
{
    m_draft->commit();
}

QAbstractButton *SubtaskRow::checkbox() const
{
    return m_box;
}

QAbstractButton *SubtaskRow::removeButton() const
{
    return m_remove;
}

TaskInspector::TaskInspector(
    const ShellEnvironment &environment, RecordList<TaskItem> *projects, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_projects(projects)
{
    // The widgets and drafts must exist before anything below can lead to refresh(), which uses
    // them without null checks.
    build();
    // Starting a single-shot timer that is already running only restarts it, so several changes
    // made in one turn of the event loop, such as a new status that also alters other fields, end
    // in a single refresh.
    m_refreshLater.setSingleShot(true);
    m_refreshLater.setInterval(0);
    connect(&m_refreshLater, &QTimer::timeout, this, &TaskInspector::refresh);
    ModelContext *context = environment.context;
    connect(context, &ModelContext::changed, this, &TaskInspector::recordChanged);
    // An insertion names no property; -1 stands for it, and recordChanged() takes that for a note
    // as if all the fields it watches had changed.
    connect(context, &ModelContext::inserted, this,
        [this](PersistentModel *record) { recordChanged(record, -1); });
    connect(context, &ModelContext::removed, this, &TaskInspector::recordRemoved);
    // The focus summary is computed with the focus length from the settings, so a new length makes
    // the shown text out of date even though no session changed.
    connect(environment.defaults, &Defaults::changed, this, [this](const QString &key) {
        if (key == Settings::focusMinutes.key) {
            m_focusStale = true;
            scheduleRefresh();
        }
    });
    // m_task is already null, so this leaves no task and sets no flags; it only runs refresh(),
    // which hides m_body.
    setTask(nullptr);
}

TaskInspector::~TaskInspector() = default;

void TaskInspector::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_body = new QWidget(this);
    outer->addWidget(m_body);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(0);

    auto *title = new TitleField(m_body);
    m_title = title;
    column->addWidget(title);
    column->addSpacing(16);
    // The draft reads the field, writes it and passes held text on through these three functions.
    // The last one asks for task() when it runs, so the text goes to whichever task is current
    // then, and nowhere once that task is deleted.
    m_titleDraft = new FieldDraft(
        title, [title] { return title->toPlainText(); },
        [title](const QString &text) { title->setText(text); },
        [this](const QString &text) {
            if (TaskItem *t = task())
                TaskEdits::setTitle(*t, text, now());
        });
    // Unlike QLineEdit::textEdited(), textChanged() also fires for text set by code. Without the
    // setting() check, showing a title would mark the field as being typed in and write the title
    // back into the task.
    connect(title, &QPlainTextEdit::textChanged, this, [this, title] {
        if (title->setting())
            return;
        m_titleDraft->edited();
        if (TaskItem *t = task())
            TaskEdits::setTitle(*t, title->toPlainText(), now());
    });

    m_studyNotes = new StudyTaskNotes(m_env, m_body);
    column->addWidget(m_studyNotes);

    // The property grid.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    QList<MonoSegmented::Item> statuses;
    for (const TaskStatus status : TaskCodes::allStatuses)
        statuses.append({TaskCodes::code(status), TaskEdits::statusLabel(status)});
    m_status = new MonoSegmented(statuses, m_body);
    m_status->setFontSize(12);
    addRow(grid, 0, u"Status"_s, m_status);
    // A code that matches no status falls back to open. The refresh is asked for whatever the edit
    // did, so the control returns to the status the task really holds.
    connect(m_status, &MonoSegmented::selectionChanged, this, [this](const QVariant &value) {
        if (TaskItem *t = task())
            TaskEdits::setStatus(
                *t, TaskCodes::status(value.toInt()).value_or(TaskStatus::open), *m_env.reminders, now());
        scheduleRefresh();
    });

    QList<MonoSegmented::Item> priorities;
    for (const TaskPriority priority : TaskCodes::allPriorities)
        priorities.append({TaskCodes::code(priority), TaskEdits::priorityLabel(priority)});
    m_priority = new MonoSegmented(priorities, m_body);
    m_priority->setFontSize(12);
    // Just the high priority has a colour of its own; for the others the empty optional leaves the
    // choice to the control. The theme is looked up when the colour is asked for, so it is not
    // fixed at the time of building.
    m_priority->setActiveColor([this](const QVariant &value) -> std::optional<QColor> {
        if (value.toInt() == TaskCodes::code(TaskPriority::high))
            return ThemeScope::of(this).danger;
        return std::nullopt;
    });
    addRow(grid, 1, u"Priority"_s, m_priority);
    connect(m_priority, &MonoSegmented::selectionChanged, this, [this](const QVariant &value) {
        if (TaskItem *t = task())
            Touchable::edit(*t, &TaskItem::setPriorityRaw, value.toInt(), now().toUTC());
    });

    // A value that opens `menu`, filled by `fill` each time it opens.
    const auto menuValue = [this](const QFont &font, QMenu *&menu, void (TaskInspector::*fill)()) {
        // The menu belongs to its button and is stored through the reference into the caller's
        // member. As it is refilled just before it opens, refresh() has to update only the
        // button's value and never the menu entries.
        auto *button = new ValueButton(font, m_body);
        menu = new QMenu(button);
        button->setMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, fill);
        return button;
    };

    m_project = menuValue(DesignFont::body(13), m_projectMenu, &TaskInspector::fillProjectMenu);
    addRow(grid, 2, u"Project"_s, m_project);

    m_due = new ValueButton(DesignFont::mono(12), m_body);
    connect(m_due, &QAbstractButton::clicked, this, &TaskInspector::openDuePicker);
    addRow(grid, 3, u"Due"_s, m_due);

    m_remind = menuValue(DesignFont::mono(12), m_remindMenu, &TaskInspector::fillReminderMenu);
    addRow(grid, 4, u"Remind"_s, m_remind);

    m_repeat = menuValue(DesignFont::body(13), m_repeatMenu, &TaskInspector::fillRepeatMenu);
    addRow(grid, 5, u"Repeat"_s, m_repeat);

    m_block = menuValue(DesignFont::mono(12), m_blockMenu, &TaskInspector::fillBlockMenu);
    // The caption and the value are kept together so that refresh() can hide both; hiding the
    // button alone would leave a lone label in the grid.
    m_blockRow = {addRow(grid, 6, u"Block"_s, m_block), m_block};

    auto *focus = new QWidget(m_body);
    auto *focusRow = new QHBoxLayout(focus);
    focusRow->setContentsMargins(0, 0, 0, 0);
    focusRow->setSpacing(10);
    m_focusText = new ToneLabel(DesignFont::mono(12), ToneLabel::Tone::muted, focus);
    m_focusButton = new LinkButton(u"▶ 집중"_s, focus);
    focusRow->addWidget(m_focusText);
    focusRow->addWidget(m_focusButton);
    focusRow->addStretch(1);
    addRow(grid, 7, u"Focus"_s, focus);
    connect(m_focusButton, &QAbstractButton::clicked, this, [this] {
        TaskItem *t = task();
        if (!t)
            return;
        m_env.pomodoro->enqueue(*t, true);
        m_env.appState->setTab(MainTab::focus);
    });

    rule(column, m_body, 16);

    // Subtasks.
    m_subtasksHeading = new SectionLabel(QString(), m_body);
    caption(m_subtasksHeading, column);
    m_subtaskLayout = new QVBoxLayout;
    m_subtaskLayout->setSpacing(0);
    column->addLayout(m_subtaskLayout);
    m_addSubtask = new QLineEdit(m_body);
    MonoFieldStyle::plain(m_addSubtask, DesignFont::body(12));
    m_addSubtask->setPlaceholderText(u"+ 추가 (Enter)"_s);
    column->addSpacing(4);
    column->addWidget(m_addSubtask);
    column->addSpacing(4);
    // The field is cleared only when addSubtask() reports success, so text it does not accept
    // stays in place. After a success the focus stays in the field and the next subtask can be
    // typed at once.
    connect(m_addSubtask, &QLineEdit::returnPressed, this, [this] {
        TaskItem *t = task();
        if (t && TaskEdits::addSubtask(*t, m_addSubtask->text(), now()))
            m_addSubtask->clear();
    });

    rule(column, m_body, 16);

    // The task's note.
    caption(new SectionLabel(u"Notes"_s, m_body), column);
    m_note = new TextEditorWithPlaceholder(u"메모 — [[노트 제목]]으로 연결"_s, 13, m_body);
    m_note->setMinimumHeight(80);
    m_note->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_note->setFixedHeight(96);
    column->addWidget(m_note);
    // Shared by two paths: each keystroke in the editor, and the draft when it commits text it
    // held back.
    const auto writeNote = [this](const QString &text) {
        if (TaskItem *t = task())
            TaskEdits::setNote(*t, text, now());
    };
    m_noteDraft = new FieldDraft(
        m_note, [this] { return m_note->text(); }, [this](const QString &text) { m_note->setText(text); },
        writeNote);
    connect(m_note, &TextEditorWithPlaceholder::textEdited, this, [this, writeNote](const QString &text) {
        m_noteDraft->edited();
        writeNote(text);
    });

    rule(column, m_body, 16);

    // Linked notes.
    caption(new SectionLabel(u"Linked"_s, m_body), column);
    m_linkedLayout = new QVBoxLayout;
    m_linkedLayout->setSpacing(6);
    column->addLayout(m_linkedLayout);
    m_createLinked = new GhostButton(u"+ 연결된 노트 만들기"_s, false, m_body);
    auto *createRow = new QHBoxLayout;
    createRow->addWidget(m_createLinked);
    createRow->addStretch(1);
    column->addSpacing(6);
    column->addLayout(createRow);
    connect(m_createLinked, &QAbstractButton::clicked, this, [this] {
        TaskItem *t = task();
        if (!t)
            return;
        if (Note *note = TaskEdits::createLinkedNote(*t, now()))
            m_env.appState->open(*note);
    });

    column->addSpacing(24);
    column->addStretch(1);
    rule(column, m_body, 12);

    // Footer.
    auto *footer = new QHBoxLayout;
    m_footer = new ToneLabel(DesignFont::mono(10), ToneLabel::Tone::muted, m_body);
    m_delete = new GhostButton(u"⌫ 삭제"_s, true, m_body);
    // Never squeezed below its line in a short panel.
    m_delete->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_delete->setToolTip(Shortcuts::hint(Shortcuts::deleteShown()));
    footer->addWidget(m_footer);
    footer->addStretch(1);
    footer->addWidget(m_delete);
    column->addLayout(footer);
    connect(m_delete, &QAbstractButton::clicked, this, &TaskInspector::confirmDelete);
    // The action has to be added to the widget as well as created, since a shortcut works only
    // through a widget that carries its action.
    m_deleteAction = new QAction(this);
    m_deleteAction->setShortcut(Shortcuts::deleteShown());
    // The whole window's key while a task is shown: the keyboard is usually in the list beside it.
    m_deleteAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_deleteAction);
    connect(m_deleteAction, &QAction::triggered, this, &TaskInspector::confirmDelete);
    // A text field keeps Ctrl+Delete for deleting the next word.
    const auto yieldToText = [this](QWidget *, QWidget *now) {
        const auto *line = qobject_cast<QLineEdit *>(now);
        const auto *text = qobject_cast<QTextEdit *>(now);
        const auto *plain = qobject_cast<QPlainTextEdit *>(now);
        m_deleteAction->setEnabled(!(line && !line->isReadOnly()) && !(text && !text->isReadOnly())
            && !(plain && !plain->isReadOnly()));
    };
    connect(qApp, &QApplication::focusChanged, this, yieldToText);
    // focusChanged() reports only later moves, so the state at construction is taken once by hand.
    yieldToText(nullptr, QApplication::focusWidget());
}

// Returns the caption rather than the content, so that a caller who needs to hide the whole row
// can keep hold of both.
QWidget *TaskInspector::addRow(QGridLayout *grid, int row, const QString &label, QWidget *content)
{
    auto *caption = new SectionLabel(label, m_body);
    caption->setFixedWidth(labelWidth);
    grid->addWidget(caption, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(content, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return caption;
}

void TaskInspector::setTask(TaskItem *task)
{
    // The open picker was created for the old task and would go on editing it beside the values of
    // the new one.
    if (m_duePopover && task != m_task)
        m_duePopover->dismiss();
    // The confirmation looks up task() only when it is answered, so left open across a switch it
    // would delete the newly shown task. Rejecting it emits no buttonClicked().
    if (m_confirm && task != m_task)
        m_confirm->reject();
    const bool other = task != m_task;
    // Must run while m_task is still the old task, because the drafts and rows write through
    // task(). After the assignment below, half-typed text would land in the wrong task.
    if (other)
        leaveTask();
    m_task = task;
    if (other) {
        // These parts depend on which task is shown, so a different one recomputes them all.
        // Setting the same task again keeps them and only refreshes the values that are cheap to
        // read.
        m_linkedStale = true;
        m_focusStale = true;
        m_studyStale = true;
    }
    refresh();
}

void TaskInspector::leaveTask()
{
    m_titleDraft->commit();
    m_noteDraft->commit();
    // The renames sent from here lead at most to a scheduled refresh, not an immediate one, so
    // m_subtaskRows is not rebuilt while this loop walks it.
    for (SubtaskRow *row : std::as_const(m_subtaskRows))
        row->commitDraft();
    // Text still waiting in the add field becomes a subtask of the task being left. If that task
    // is already deleted the text is dropped; in both cases the field is empty for the next task.
    if (TaskItem *t = task())
        TaskEdits::addSubtask(*t, m_addSubtask->text(), now());
    m_addSubtask->clear();
}

TaskItem *TaskInspector::task() const
{
    // A record that is deleted or no longer in a context counts as no task. Handlers call this
    // each time they run instead of keeping the pointer, since a menu or dialog can outlast the
    // task it was opened for.
    return m_task && !m_task->isDeleted() && m_task->modelContext() ? m_task : nullptr;
}

QPlainTextEdit *TaskInspector::titleField() const
{
    return m_title;
}

bool TaskInspector::showsBlockRow() const
{
    // isHidden() tells whether the row itself was hidden, so the answer also holds while the
    // inspector or its window is not on screen; isVisible() would be false then.
    return !m_block->isHidden();
}

QDateTime TaskInspector::now() const
{
    return m_env.clock->now();
}

void TaskInspector::scheduleRefresh()
{
    // Hidden (another tab, no selection), the inspector catches up when it is shown again.
    if (isVisible())
        m_refreshLater.start();
    else
        m_refreshOnShow = true;
}

void TaskInspector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The refresh runs directly instead of through the timer, so the first paint after showing
    // already has the current values.
    if (m_refreshOnShow) {
        m_refreshOnShow = false;
        refresh();
    }
}

void TaskInspector::recordChanged(PersistentModel *record, int property)
{
    if (!m_task)
        return;
    if (dynamic_cast<Note *>(record)) {
        using P = Note::Property;
        // Only these fields can affect the order of the notes, their links or what is shown of
        // them; a change to another field of a note causes no work.
        if (property == -1 || property == int(P::title) || property == int(P::content)
            || property == int(P::date) || property == int(P::pagesData) || property == int(P::drawingData)) {
            m_notesStale = true;
            m_linkedStale = true;
            m_studyStale = true;
            scheduleRefresh();
        }
    } else if (dynamic_cast<PomodoroSession *>(record)) {
        m_focusStale = true;
        scheduleRefresh();
    } else if (auto *t = dynamic_cast<TaskItem *>(record)) {
        using P = TaskItem::Property;
        // Edits made in this inspector come back through here too. Most fields need just the plain
        // refresh; the title and note also feed the link lookup, and the project decides which
        // study notes appear.
        if (t == m_task) {
            // Its title and note decide which notes link it.
            if (property == int(P::title) || property == int(P::note))
                m_linkedStale = true;
            if (property == int(P::project))
                m_studyStale = true;
            scheduleRefresh();
        } else if (t->isProject() || t == m_task->project()) {
            // The study notes are found through the project's note ids, so a change of the shown
            // task's own project makes them stale. A change of another project only asks for a
            // refresh.
            if (t == m_task->project())
                m_studyStale = true;
            scheduleRefresh();
        }
    }
}

void TaskInspector::recordRemoved(PersistentModel *record)
{
    if (!m_task)
        return;
    if (record == m_task) {
        // Not left to the timer: task() is null for a deleted record, so this hides the editor at
        // once, before listeners of taskGone() react.
        refresh();
        Q_EMIT taskGone();
    } else if (dynamic_cast<Note *>(record)) {
        // The note cache holds plain pointers, so it has to be fetched again and not just sorted
        // anew.
        m_notesStale = true;
        m_linkedStale = true;
        m_studyStale = true;
        scheduleRefresh();
    } else if (dynamic_cast<PomodoroSession *>(record)) {
        m_focusStale = true;
        scheduleRefresh();
    } else if (dynamic_cast<TaskItem *>(record)) {
        // The removed record may have been the shown task's project, so the study notes are marked
        // stale without comparing the two.
        m_studyStale = true;
        scheduleRefresh();
    }
}

const QList<Note *> &TaskInspector::allNotes()
{
    // Rebuilds the list and its index together and only on demand, so a burst of note changes
    // costs one fetch. They must stay a pair: the index answers with positions in m_notes, and a
    // list sorted without a new index would give the wrong notes. Notes of the same date keep the
    // order they were fetched in.
    if (m_notesStale) {
        m_notes = m_env.context->fetch<Note>();
        std::stable_sort(m_notes.begin(), m_notes.end(),
            [](const Note *a, const Note *b) { return a->date() > b->date(); });
        m_index = LinkIndex(m_notes, QList<TaskItem *>());
        m_notesStale = false;
    }
    return m_notes;
}

void TaskInspector::refresh()
{
    // This run covers whatever was still pending, so a direct call does not lead to a second
    // refresh a moment later.
    m_refreshLater.stop();
    TaskItem *t = task();
    // Without a task the method stops after hiding the body, and stale flags stay set until a task
    // is shown again.
    m_body->setVisible(t != nullptr);
    if (!t)
        return;
    const QDateTime current = now();

    // The title goes through the draft, not straight into the field, because a refresh also
    // follows each keystroke and must not disturb the text being typed. The note below is handled
    // the same way.
    m_titleDraft->show(t->title());
    // A deleted project counts as none, both for the study notes and for the project button.
    const TaskItem *project = t->project() && !t->project()->isDeleted() ? t->project() : nullptr;
    if (m_studyStale) {
        m_studyStale = false;
        if (project && !project->noteIDs().isEmpty())
            m_studyNotes->show(project, allNotes());
        else
            m_studyNotes->show(nullptr, {});
    }

    m_status->setSelection(TaskCodes::code(t->status()));
    m_priority->setSelection(TaskCodes::code(t->priority()));
    if (project)
        m_project->setValue(project->title(), ToneLabel::Tone::text, project->colorHex());
    else
        m_project->setValue(u"없음"_s, ToneLabel::Tone::muted);
    // The missing date is tested first, so the overdue check is reached only with a valid one. No
    // date is muted, a past one is in the danger colour and the rest use the normal text colour.
    const ToneLabel::Tone dueTone = !t->dueDate().isValid() ? ToneLabel::Tone::muted
        : t->isOverdue(current)                             ? ToneLabel::Tone::danger
                                                            : ToneLabel::Tone::text;
    m_due->setValue(TaskEdits::dueText(*t), dueTone);
    m_remind->setValue(TaskEdits::reminderLabel(*t),
        t->alertDate().isValid() ? ToneLabel::Tone::text : ToneLabel::Tone::muted);
    m_repeat->setValue(TaskEdits::repeatLabel(*t),
        t->repeatType() != RepeatType::none ? ToneLabel::Tone::text : ToneLabel::Tone::muted);
    m_block->setValue(TaskEdits::blockLabel(t->blockMinutes()),
        t->blockMinutes() ? ToneLabel::Tone::text : ToneLabel::Tone::muted);
    // A block needs a time of day to start from, so the row appears only for a task whose due date
    // has a time.
    for (QWidget *w : m_blockRow)
        w->setVisible(t->hasDueTime());
    if (m_focusStale)
        refreshFocus();

    refreshSubtasks();
    m_noteDraft->show(t->note());
    if (m_linkedStale)
        refreshLinked();
    m_footer->setText(TaskEdits::footerText(*t));
}

void TaskInspector::refreshSubtasks()
{
    // A subtask taken out elsewhere while its title was being typed comes back with what was typed,
    // in the row that types it.
    const auto gone = [this](const QUuid &id) {
        const QList<Subtask> subtasks = m_task->subtasks();
        return std::none_of(subtasks.begin(), subtasks.end(), [&id](const Subtask &s) { return s.id == id; });
    };
    QHash<QUuid, SubtaskRow *> rows;
    for (SubtaskRow *row : std::as_const(m_subtaskRows)) {
        // If addSubtask() takes the typed text, the new subtask is the last in the list, and the
        // row is switched to its id. The title passed equals the field's own text, so show()
        // leaves the field alone and the caret stays. If it refuses the text, the row stays
        // without a subtask and ends up in `left`.
        if (row->isTyping() && gone(row->id())
            && TaskEdits::addSubtask(*m_task, row->titleField()->text(), now()))
            row->show(m_task->subtasks().last().id, row->titleField()->text(), false);
        rows.insert(row->id(), row);
    }
    // Read only after the loop above, so that a subtask just put back is part of the list and
    // finds its row.
    const QList<Subtask> subtasks = m_task->subtasks();
    m_subtasksHeading->setText(TaskEdits::subtasksHeading(*m_task));
    // Each subtask keeps its row, so a title being typed keeps its field, caret and text wherever
    // its subtask moves; rows of subtasks gone show the new ones, unless they are typed in.
    QList<SubtaskRow *> spare;
    QList<SubtaskRow *> left;
    // Say the rows show A, B and C and the task now holds A and D. B and C are gone and become
    // spare if nobody types in them; A takes its own row, D takes over the row of B, and the row
    // of C is left for deletion.
    for (SubtaskRow *row : std::as_const(m_subtaskRows)) {
        if (gone(row->id())) {
            rows.remove(row->id());
            (row->isTyping() ? left : spare).append(row);
        }
    }
    QList<SubtaskRow *> ordered;
    for (const Subtask &subtask : subtasks) {
        SubtaskRow *row = rows.take(subtask.id);
        if (!row && !spare.isEmpty())
            row = spare.takeFirst();
        if (!row) {
            // A row is created only when no spare one is left. It is connected once, here, and
            // stays connected through later reuse, because each signal brings the id of the
            // subtask shown at that moment.
            row = new SubtaskRow(m_body);
            connect(row, &SubtaskRow::toggled, this, [this](const QUuid &id) {
                if (TaskItem *t = task())
                    TaskEdits::toggleSubtask(*t, id, now());
            });
            connect(row, &SubtaskRow::renamed, this, [this](const QUuid &id, const QString &title) {
                if (TaskItem *t = task())
                    TaskEdits::renameSubtask(*t, id, title, now());
            });
            connect(row, &SubtaskRow::removed, this, [this](const QUuid &id) {
                if (TaskItem *t = task())
                    TaskEdits::removeSubtask(*t, id, now());
            });
        }
        row->show(subtask.id, subtask.title, subtask.done);
        ordered.append(row);
    }
    // Hiding takes effect now, while the deletion waits for the event loop, so a row whose own
    // signal is still being handled is not destroyed under it. Such a row is in m_subtaskRows but
    // not in `ordered`, so the lists differ below and the member list drops it.
    for (SubtaskRow *row : spare + left) {
        row->hide();
        row->deleteLater();
    }
    if (ordered != m_subtaskRows) {
        // Taken out of the layout and put back in order, never hidden, so the field typed in keeps
        // its focus.
        for (SubtaskRow *row : std::as_const(m_subtaskRows))
            m_subtaskLayout->removeWidget(row);
        for (SubtaskRow *row : std::as_const(ordered))
            m_subtaskLayout->addWidget(row);
        m_subtaskRows = ordered;
    }
}

void TaskInspector::refreshLinked()
{
    m_linkedStale = false;
    const QList<Note *> &notes = allNotes();
    QList<Note *> linked;
    // The lookup gives positions in the list the index was built from, which is the one allNotes()
    // has just returned. The linked notes can therefore be read directly by position.
    for (const qsizetype i : m_index.notesLinkedTo(LinkIndex::entry(*m_task)))
        linked.append(notes[i]);
    QStringList labels;
    for (const Note *note : linked)
        labels.append(TaskEdits::linkedNoteLabel(*note));
    QStringList shown;
    for (const QAbstractButton *button : m_linkedButtons)
        shown.append(button->text());
    m_linked = linked;
    if (labels == shown)
        return;
    LayoutItems::clear(m_linkedLayout, LayoutItems::Disposal::later);
    m_linkedButtons.clear();
    for (qsizetype i = 0; i < linked.size(); ++i) {
        auto *button = new ValueButton(DesignFont::body(13), m_body);
        button->setValue(labels[i], ToneLabel::Tone::accent);
        Note *note = linked[i];
        // The button may still be on screen between the removal of its note and the next refresh,
        // so a click checks for that before opening the note.
        connect(button, &QAbstractButton::clicked, this, [this, note] {
            if (!note->isDeleted())
                m_env.appState->open(*note);
        });
        auto *row = new QHBoxLayout;
        row->addWidget(button);
        row->addStretch(1);
        m_linkedLayout->addLayout(row);
        m_linkedButtons.append(button);
    }
}

void TaskInspector::refreshFocus()
{
    m_focusStale = false;
    // Fetches the focus sessions anew on each call, which is why refresh() comes here only when
    // m_focusStale is set.
    const QList<PomodoroSession *> sessions = m_env.context->fetch<PomodoroSession>();
    const QString text
        = TaskEdits::focusSummary(*m_task, sessions, m_env.defaults->value(Settings::focusMinutes));
    m_focusText->setText(text);
    // The tone is chosen by comparing with this literal, so it must stay identical to the text
    // TaskEdits::focusSummary() gives when there is nothing recorded. Changing the wording in one
    // place alone would show that text in the normal colour.
    m_focusText->setTone(text == u"기록 없음"_s ? ToneLabel::Tone::muted : ToneLabel::Tone::text);
}

QMenu *TaskInspector::projectMenu()
{
    // Fills the menu as aboutToShow() would, so a caller gets current entries without opening it.
    // The three getters below work the same way.
    fillProjectMenu();
    return m_projectMenu;
}

QMenu *TaskInspector::reminderMenu()
{
    fillReminderMenu();
    return m_remindMenu;
}

QMenu *TaskInspector::repeatMenu()
{
    fillRepeatMenu();
    return m_repeatMenu;
}

QMenu *TaskInspector::blockMenu()
{
    fillBlockMenu();
    return m_blockMenu;
}

void TaskInspector::fillProjectMenu()
{
    // Clearing deletes the actions the menu owns and with them their connections, so repeated
    // filling does not pile up handlers.
    m_projectMenu->clear();
    connect(m_projectMenu->addAction(u"없음"_s), &QAction::triggered, this, [this] {
        if (TaskItem *t = task())
            TaskEdits::setProject(*t, nullptr, now());
    });
    for (int row = 0; row < m_projects->size(); ++row) {
        TaskItem *project = m_projects->at(row);
        QAction *item = m_projectMenu->addAction(project->title());
        // The project can be deleted while the menu is open, so both it and the task are checked
        // when the entry is chosen, not when it is made.
        connect(item, &QAction::triggered, this, [this, project] {
            if (TaskItem *t = task(); t && !project->isDeleted())
                TaskEdits::setProject(*t, project, now());
        });
    }
}

void TaskInspector::fillReminderMenu()
{
    m_remindMenu->clear();
    // m_task is read only after task() has confirmed it, thanks to the short circuit.
    const bool dated = task() && m_task->dueDate().isValid();
    for (const TaskEdits::ReminderChoice &choice : TaskEdits::reminderChoices()) {
        QAction *item = m_remindMenu->addAction(choice.label);
        // A reminder counted from the due date needs one, so without a date only the choice that
        // has no minutes stays enabled. The test is for an empty optional, not for zero: a choice
        // of 0 minutes has a value and is disabled too.
        item->setEnabled(dated || !choice.minutes);
        const std::optional<int> minutes = choice.minutes;
        connect(item, &QAction::triggered, this, [this, minutes] {
            if (TaskItem *t = task())
                TaskEdits::setReminder(*t, minutes, *m_env.reminders, now());
        });
    }
}

void TaskInspector::fillRepeatMenu()
{
    m_repeatMenu->clear();
    // Without a task the menu stays empty, as the entry texts and the check mark are both worked
    // out from the task.
    TaskItem *t = task();
    if (!t)
        return;
    for (const TaskEdits::RepeatChoice &choice : TaskEdits::repeatChoices()) {
        if (choice.dividerBefore)
            m_repeatMenu->addSeparator();
        const QString text = TaskEdits::repeatChoiceText(choice.type, choice.interval, t->dueDate(), now());
        QAction *item
            = m_repeatMenu->addAction(TaskEdits::isCurrentRepeat(*t, choice) ? u"✓ "_s + text : text);
        // The choice is captured by copy because the loop variable is gone by the time the entry
        // is triggered, and the task is looked up afresh for the same reason.
        connect(item, &QAction::triggered, this, [this, choice] {
            if (TaskItem *target = task())
                TaskEdits::setRepeat(*target, choice.type, choice.interval, *m_env.reminders, now());
        });
    }
}

void TaskInspector::fillBlockMenu()
{
    m_blockMenu->clear();
    for (const int minutes : TaskEdits::blockChoices()) {
        QAction *item = m_blockMenu->addAction(TaskEdits::blockChoiceText(minutes));
        connect(item, &QAction::triggered, this, [this, minutes] {
            if (TaskItem *t = task())
                TaskEdits::setBlock(*t, minutes, now());
        });
    }
}

DuePicker *TaskInspector::openDuePicker()
{
    TaskItem *t = task();
    if (!t)
        return nullptr;
    // One popover at a time: a second click gives back the picker already open. The QPointer turns
    // null when the popover is destroyed, and the next click then builds a new picker for the
    // current task.
    if (m_duePopover)
        return duePicker();
    auto *picker = new DuePicker(t, m_env);
    m_duePopover = PopoverFrame::present(picker, m_due, m_due->rect());
    connect(picker, &DuePicker::finished, m_duePopover.data(), &PopoverFrame::dismiss);
    return picker;
}

DuePicker *TaskInspector::duePicker() const
{
    // The cast holds because openDuePicker() is the one place that sets m_duePopover, and it
    // always presents a DuePicker.
    return m_duePopover ? static_cast<DuePicker *>(m_duePopover->content()) : nullptr;
}

void TaskInspector::confirmDelete()
{
    // The shortcut and the button both lead here, so a second request while the question is open
    // is ignored. WA_DeleteOnClose destroys the box when it closes, which clears m_confirm and
    // allows the next one.
    if (!task() || m_confirm)
        return;
    m_confirm = new QMessageBox(
        QMessageBox::NoIcon, QString(), u"이 할 일을 삭제할까요?"_s, QMessageBox::NoButton, this);
    m_confirm->setAttribute(Qt::WA_DeleteOnClose);
    QAbstractButton *remove = m_confirm->addButton(u"삭제"_s, QMessageBox::DestructiveRole);
    m_confirm->addButton(u"취소"_s, QMessageBox::RejectRole);
    connect(m_confirm.data(), &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton *button) {
        // The box does not block, so the task may have gone since it was opened and is looked up
        // again. Any button but the delete button changes nothing.
        TaskItem *t = task();
        if (button != remove || !t)
            return;
        // The selection is cleared first, so the app state no longer names the task when it is
        // deleted. `t` was taken beforehand, so the deletion still has its task even if clearing
        // the selection empties the inspector.
        m_env.appState->setSelectedTaskID({});
        m_env.appState->setPhoneTaskDetail({});
        TaskActions::deleteTask(*t, *t->modelContext(), *m_env.reminders);
    });
    // open() returns at once and the event loop goes on, so store changes still arrive while the
    // question is shown; the answer comes through buttonClicked().
    m_confirm->open();
}
