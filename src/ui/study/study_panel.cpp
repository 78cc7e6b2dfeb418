/*
 * Shows a project's study plan and the notes that belong to a project or a day, and passes the
 * user's edits on to the store. Clicks write through StudyEdits; the store's change signals start
 * a zero-delay timer, and refresh() then reads the records and updates the widgets. Handlers that
 * edit a project ask live() again at the moment they run, because the project may have gone since
 * the button or dialog was made. Dialogs open without blocking and return their values by signal,
 * so setProject() has to close those of the former project before it takes the new one.
 */
#include "ui/study/study_panel.h"

#include "core/notes/note_order.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/store_lists.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/design/default_button.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_items.h"
#include "ui/design/link_button.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_calendar.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/popover_frame.h"
#include "ui/design/project_color.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/design/value_button.h"
#include "ui/state/app_state.h"
#include "ui/study/study_editors.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr MonoButtonStyle quiet{.filled = false, .mono = false, .compact = true};
constexpr MonoButtonStyle strong{.filled = true, .mono = false, .compact = true};

// Store changes reach a view once per turn of the event loop.
void coalesce(QTimer &timer, QObject *owner, const std::function<void()> &refresh)
{
    // start() on a running timer restarts it, so ten changes in one turn still lead to one
    // refresh. The refresh functions stop the timer as they begin, so a direct call also covers a
    // refresh that is still pending.
    timer.setSingleShot(true);
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, owner, refresh);
}

// Follows what the notes sections show: notes and projects, but not the text typed into a note
// (nor the update time each keystroke stamps) or the edits of ordinary tasks.
void followStore(ModelContext *context, QObject *owner, QTimer &timer)
{
    // The timer is captured by reference, so it has to live as long as the owner; both callers
    // pass a member of the owner itself. A keystroke in a note's text passes no further than the
    // first test, while a new title reaches start().
    QObject::connect(context, &ModelContext::changed, owner, [&timer](PersistentModel *record, int property) {
        if (dynamic_cast<Note *>(record)
            && (property == int(Note::Property::content) || property == int(Note::Property::updatedAt)))
            return;
        // A change of isProject gets through even when the task is no longer a project. Otherwise
        // a project turned into an ordinary task would be filtered out here and its notes would
        // stay on screen.
        if (const auto *task = dynamic_cast<TaskItem *>(record);
            task && !task->isProject() && property != int(TaskItem::Property::isProject))
            return;
        timer.start();
    });
    // An ordinary task that comes or goes is in no notes section.
    const auto comesOrGoes = [&timer](PersistentModel *record) {
        // Records that aren't tasks, such as notes, start the timer as well.
        if (const auto *task = dynamic_cast<TaskItem *>(record); !task || task->isProject())
            timer.start();
    };
    QObject::connect(context, &ModelContext::inserted, owner, comesOrGoes);
    QObject::connect(context, &ModelContext::removed, owner, comesOrGoes);
}

ToneLabel *label(const QFont &font, ToneLabel::Tone tone, const QString &text, QWidget *parent)
{
    auto *l = new ToneLabel(font, tone, parent);
    l->setText(text);
    return l;
}

// A line of text that is clicked as a whole, such as a slot row or a study note.
class RowButton : public QAbstractButton
{
public:
    // Takes the width the layout offers, with the text elided to fit, but keeps the height of
    // sizeHint().
    RowButton(const QFont &font, QWidget *parent)
        : QAbstractButton(parent)
        , m_font(font)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // A second line under the first, in mono 10 `muted`; a bar before both in a project's colour
    // (its stored colour text, shown in the theme around the row when drawn).
    void setDetail(const QString &detail, std::optional<QString> bar)
    {
        m_detail = detail;
        m_bar = bar;
        // The height depends on whether there is a detail, so the layout has to ask for the size
        // again.
        updateGeometry();
    }
    QString detail() const { return m_detail; }

    // Has to agree with the offsets in paintEvent(): 3 pixels above and below, and 2 between the
    // lines. With line heights of 18 and 13, a row is 24 high, or 39 with a detail; the second
    // line then runs from 23 to 36 and leaves 3 below.
    QSize sizeHint() const override
    {
        int height = DesignFont::lineHeight(m_font) + 6;
        if (!m_detail.isEmpty())
            height += DesignFont::lineHeight(DesignFont::mono(10)) + 2;
        return {120, height};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse())
            p.fillRect(rect(), theme.hover);
        int x = 0;
        // The bar is 2 pixels wide, and the text moves to 10 to leave a gap of 8. Without a bar
        // the text starts at the left edge.
        if (m_bar) {
            p.fillRect(QRect(0, 5, 2, 14), ProjectColors::display(*m_bar, theme));
            x = 10;
        }
        const int first = DesignFont::lineHeight(m_font);
        p.setFont(m_font);
        p.setPen(theme.text);
        const QRect top(x, 3, width() - x, first);
        p.drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(m_font).elidedText(text(), Qt::ElideRight, top.width()));
        if (!m_detail.isEmpty()) {
            const QFont small = DesignFont::mono(10);
            p.setFont(small);
            p.setPen(theme.muted);
            const QRect bottom(x, 3 + first + 2, width() - x, DesignFont::lineHeight(small));
            p.drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(small).elidedText(m_detail, Qt::ElideRight, bottom.width()));
        }
    }
    // The background in paintEvent() depends on underMouse(), so entering and leaving each have to
    // ask for a repaint.
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    QFont m_font;
    QString m_detail;
    std::optional<QString> m_bar;
};

ValueButton *cross(QWidget *parent)
{
    auto *button = new ValueButton(DesignFont::body(15), parent);
    button->setValue(u"×"_s, ToneLabel::Tone::muted);
    button->setToolTip(u"삭제"_s);
    return button;
}

} // namespace

StudyBar::StudyBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The colour is kept as its stored text and turned into a drawable one when painting, so the bar
// follows the theme around it at that time.
void StudyBar::set(double fraction, const QString &colorHex)
{
    m_fraction = fraction;
    m_colorHex = colorHex;
    update();
}

QColor StudyBar::color() const
{
    return ProjectColors::display(m_colorHex, ThemeScope::of(this));
}

void StudyBar::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(track, theme.sel);
    // The fill is a share of the width: 0.25 of a bar 200 wide covers 50 pixels. At 0 the track
    // stands alone.
    if (m_fraction > 0) {
        QPainterPath fill;
        fill.addRoundedRect(QRectF(0, 0, m_fraction * width(), height()), 3, 3);
        p.fillPath(fill, ProjectColors::display(m_colorHex, theme));
    }
}

// Members are initialised in the order of their declaration, so m_panel and m_progressRow have to
// be declared before the widgets that take them as parents. The body lays these out and connects
// them; what they show is left to refresh().
StudyPanel::StudyPanel(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_invite(nullptr)
    , m_panel(new QWidget(this))
    , m_exam(new ValueButton(DesignFont::body(13), m_panel))
    , m_clearExam(new ValueButton(DesignFont::mono(10), m_panel))
    , m_slotRows(new QVBoxLayout)
    , m_addSlot(new LinkButton(u"+ 시간 추가"_s, m_panel))
    , m_setProgress(new LinkButton(u"+ 진도 설정 (예: 120강, 450쪽)"_s, m_panel))
    , m_progressRow(new QWidget(m_panel))
    , m_progress(new ValueButton(DesignFont::mono(14), m_progressRow))
    , m_percent(new ToneLabel(DesignFont::mono(11), ToneLabel::Tone::muted, m_progressRow))
    , m_minus(new MonoButton(u"−1"_s, quiet, m_progressRow))
    , m_plus(new MonoButton(u"+1"_s, strong, m_progressRow))
    , m_bar(new StudyBar(m_panel))
    , m_pace(new ToneLabel(DesignFont::body(12), ToneLabel::Tone::muted, m_panel))
{
    // Handed to the edits of the exam day, the slots and the progress settings, which take it as
    // an argument along with the time. The steps of −1 and +1 go without it.
    m_regenerate = [defaults = environment.defaults](ModelContext &context, const QDateTime &now) {
        Study::ensureTodayTasks(context, *defaults, now);
    };
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *invite = new ValueButton(DesignFont::mono(11), this);
    invite->setValue(u"+ 공부 시간표 · 진도 · 시험일"_s, ToneLabel::Tone::muted);
    invite->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_invite = invite;
    // The invitation sits in a row widget of its own, so that refresh() can hide the row through
    // parentWidget() and its margins disappear with it.
    auto *inviteRow = new QWidget(this);
    auto *inviteLayout = new QHBoxLayout(inviteRow);
    inviteLayout->setContentsMargins(20, 10, 20, 10);
    inviteLayout->addWidget(invite);
    outer->addWidget(inviteRow);
    outer->addWidget(m_panel);
    connect(m_invite, &QAbstractButton::clicked, this, [this] {
        // Opens the panel for a project that has nothing to show yet. This lasts until another
        // project is set and isn't stored in the project.
        m_opened = true;
        refresh();
    });

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(12);

    auto *examRow = new QHBoxLayout;
    examRow->setSpacing(10);
    auto *examLabel = label(DesignFont::mono(11), ToneLabel::Tone::muted, u"시험일"_s, m_panel);
    examLabel->setFixedWidth(73);
    examRow->addWidget(examLabel);
    examRow->addWidget(m_exam);
    m_clearExam->setValue(u"지우기"_s, ToneLabel::Tone::muted);
    examRow->addWidget(m_clearExam);
    examRow->addStretch(1);
    column->addLayout(examRow);
    connect(m_exam, &QAbstractButton::clicked, this, &StudyPanel::openExamPicker);
    connect(m_clearExam, &QAbstractButton::clicked, this, [this] {
        if (TaskItem *p = live())
            StudyEdits::clearExam(*p, m_regenerate, now());
    });

    auto *timetable = new QVBoxLayout;
    timetable->setSpacing(6);
    timetable->addWidget(new SectionLabel(u"공부 시간표"_s, m_panel));
    m_slotRows->setSpacing(0);
    timetable->addLayout(m_slotRows);
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_addSlot);
    addRow->addStretch(1);
    timetable->addLayout(addRow);
    column->addLayout(timetable);
    // -1 matches no slot, so the editor starts from a new one.
    connect(m_addSlot, &QAbstractButton::clicked, this, [this] { openSlotEditor(-1); });

    auto *progress = new QVBoxLayout;
    progress->setSpacing(6);
    progress->addWidget(new SectionLabel(u"진도"_s, m_panel));
    auto *setRow = new QHBoxLayout;
    setRow->addWidget(m_setProgress);
    setRow->addStretch(1);
    progress->addLayout(setRow);
    // A widget rather than a bare layout, so that the numbers and their buttons are shown and
    // hidden as one.
    auto *numbers = new QHBoxLayout(m_progressRow);
    numbers->setContentsMargins(0, 0, 0, 0);
    numbers->setSpacing(10);
    numbers->addWidget(m_progress);
    numbers->addWidget(m_percent);
    numbers->addStretch(1);
    numbers->addWidget(m_minus);
    numbers->addWidget(m_plus);
    progress->addWidget(m_progressRow);
    progress->addWidget(m_bar);
    progress->addWidget(m_pace);
    column->addLayout(progress);
    // One of these two is on offer at a time: the link while there is no total, the numbers once
    // there is one. Both lead to the same editor.
    connect(m_setProgress, &QAbstractButton::clicked, this, &StudyPanel::openProgressEditor);
    connect(m_progress, &QAbstractButton::clicked, this, &StudyPanel::openProgressEditor);
    connect(m_minus, &QAbstractButton::clicked, this, [this] {
        if (TaskItem *p = live())
            StudyEdits::stepProgress(*p, -1, now());
    });
    connect(m_plus, &QAbstractButton::clicked, this, [this] {
        if (TaskItem *p = live())
            StudyEdits::stepProgress(*p, 1, now());
    });

    coalesce(m_refreshLater, this, [this] { refresh(); });
    // The slots, the progress and the exam day are read from the project record itself, so changes
    // to other records don't matter here.
    connect(environment.context, &ModelContext::changed, this, [this](PersistentModel *record) {
        if (record == m_project)
            m_refreshLater.start();
    });
    // The countdown and today's progress count from today.
    connect(environment.day, &DayWatch::dayChanged, this, [this] { m_refreshLater.start(); });
    // Starts without a project, which hides the panel until setProject() brings one.
    setProject(nullptr);
}

void StudyPanel::setProject(TaskItem *project)
{
    // The open dialogs were filled from the former project, but their handlers write to whatever
    // live() returns. They have to be closed before m_project changes, or a save would land in the
    // new project; reject() emits no saved(). Setting the same project again leaves the dialogs
    // and m_opened alone and just refreshes.
    if (project != m_project) {
        m_opened = false;
        if (m_slotEditor)
            m_slotEditor->reject();
        if (m_progressEditor)
            m_progressEditor->reject();
        if (m_examPopover)
            m_examPopover->dismiss();
    }
    m_project = project;
    refresh();
}

// Null without a project, and also for one that is deleted or no longer belongs to a context. The
// code that reads or edits the project goes through here rather than using m_project directly.
TaskItem *StudyPanel::live() const
{
    return m_project && !m_project->isDeleted() && m_project->modelContext() ? m_project : nullptr;
}

QDateTime StudyPanel::now() const
{
    return m_env.clock->now();
}

// Any one of the three is enough. A project with nothing but an exam day falls back to the
// invitation when that day is cleared, unless the panel was opened by hand.
bool StudyPanel::isOpen() const
{
    const TaskItem *p = live();
    return p && (Study::hasStudy(*p) || p->dueDate().isValid() || m_opened);
}

QAbstractButton *StudyPanel::clearExamButton() const
{
    return m_clearExam;
}

// Goes from the outside in: no live project hides the widget, a closed panel shows just the
// invitation, and the contents are brought up to date when the panel is open. A closed panel can
// therefore hold old texts, which this replaces when it opens.
void StudyPanel::refresh()
{
    m_refreshLater.stop();
    TaskItem *p = live();
    setVisible(p != nullptr);
    if (!p)
        return;
    const bool open = isOpen();
    m_invite->parentWidget()->setVisible(!open);
    m_panel->setVisible(open);
    if (!open)
        return;
    // One moment for all the texts below, so that the exam countdown and the pace can't fall on
    // two different days around midnight.
    const QDateTime today = now();

    // The exam day is the project's due date. Without one the text is muted and of normal weight;
    // with one it is semibold, and in the danger tone when examUrgent() says so.
    const bool exam = p->dueDate().isValid();
    m_exam->setFont(DesignFont::body(13, exam ? QFont::DemiBold : QFont::Normal));
    m_exam->setValue(StudyEdits::examText(*p, today),
        !exam                                   ? ToneLabel::Tone::muted
            : StudyEdits::examUrgent(*p, today) ? ToneLabel::Tone::danger
                                                : ToneLabel::Tone::text);
    m_clearExam->setVisible(p->dueDate().isValid());

    const QList<StudySlot> slots = p->studySlots();
    // The rows are built again just when the slots differ from those last shown, so a step of the
    // progress leaves the row buttons, and the focus on them, in place. Two projects with equal
    // slots share the rows too; this works because the handlers hold an index and ask live() for
    // the project, and don't capture the project itself.
    if (slots != m_shownSlots) {
        m_shownSlots = slots;
        LayoutItems::clear(m_slotRows, LayoutItems::Disposal::later);
        m_slotButtons.clear();
        m_slotRemoves.clear();
        for (int i = 0; i < int(slots.size()); ++i) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(0, 3, 0, 3);
            auto *text = new RowButton(DesignFont::body(13), m_panel);
            text->setText(StudyEdits::slotRowText(slots[i]));
            auto *remove = cross(m_panel);
            row->addWidget(text, 1);
            row->addWidget(remove);
            m_slotRows->addLayout(row);
            m_slotButtons.append(text);
            m_slotRemoves.append(remove);
            // The index is the slot's place in the list when the row was built. Removing the
            // second of three slots changes the list, so the rows are rebuilt and the former third
            // gets index 1.
            connect(text, &QAbstractButton::clicked, this, [this, i] { openSlotEditor(i); });
            connect(remove, &QAbstractButton::clicked, this, [this, i] {
                if (TaskItem *target = live())
                    StudyEdits::removeSlot(*target, i, m_regenerate, now());
            });
        }
    }

    // A total of 0 means that no progress is set. The link then takes the place of the numbers and
    // the bar, and the pace stays empty and hidden.
    const bool hasTotal = p->progressTotal() >= 1;
    m_setProgress->setVisible(!hasTotal);
    m_progressRow->setVisible(hasTotal);
    m_bar->setVisible(hasTotal);
    const QString pace = hasTotal ? Study::paceLabel(*p, today) : QString();
    m_pace->setText(pace);
    m_pace->setVisible(!pace.isEmpty());
    if (hasTotal) {
        m_progress->setValue(StudyEdits::progressText(*p), ToneLabel::Tone::text);
        m_percent->setText(StudyEdits::percentText(*p));
        // Keeps the steps between 0 and the total. With a total of 120, "−1" is off at 0 done,
        // both are on at 60, and "+1" is off at 120.
        m_minus->setEnabled(p->progressDone() >= 1);
        m_plus->setEnabled(p->progressDone() < p->progressTotal());
        m_bar->set(Study::fraction(*p), p->colorHex());
    }
}

// Opens the editor for the slot at `index`, or for a new one when the index is outside the list:
// with two slots, 1 edits the second, while -1 and 2 start a new slot. The index goes on to
// saveSlot() unchanged. Returns null, and opens nothing, without a live project.
StudySlotEditor *StudyPanel::openSlotEditor(int index)
{
    TaskItem *p = live();
    if (!p)
        return nullptr;
    const QList<StudySlot> slots = p->studySlots();
    const StudySlot initial = index >= 0 && index < slots.size() ? slots[index] : StudyEdits::newSlot();
    m_slotEditor = new StudySlotEditor(initial, this);
    // accept() and reject() both end in the dialog's deletion through this attribute, so the
    // returned pointer is good only while the dialog is open.
    m_slotEditor->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_slotEditor.data(), &StudySlotEditor::saved, this, [this, index](const StudySlot &slot) {
        if (TaskItem *target = live())
            StudyEdits::saveSlot(*target, index, slot, m_regenerate, now());
    });
    // open() returns at once, with the dialog still on screen. The result comes through saved(),
    // by which time the project may have gone; hence the new call of live() in the handler.
    m_slotEditor->open();
    return m_slotEditor;
}

StudyProgressEditor *StudyPanel::openProgressEditor()
{
    TaskItem *p = live();
    if (!p)
        return nullptr;
    // The editor reads the project while it is constructed and keeps no reference to it, so later
    // changes to the project don't reach the open fields.
    m_progressEditor = new StudyProgressEditor(*p, this);
    m_progressEditor->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_progressEditor.data(), &StudyProgressEditor::saved, this,
        [this](int done, int total, const QString &unit) {
            // Clearing the progress arrives here as well, as 0, 0 and an empty unit.
            if (TaskItem *target = live())
                StudyEdits::saveProgress(*target, done, total, unit, m_regenerate, now());
        });
    m_progressEditor->open();
    return m_progressEditor;
}

QCalendarWidget *StudyPanel::openExamPicker()
{
    TaskItem *p = live();
    if (!p)
        return nullptr;
    // A second call while the picker is open hands back the calendar already on screen, with the
    // day chosen in it so far.
    if (m_examPopover)
        return m_examCalendar;
    auto *content = new QWidget;
    content->setMinimumWidth(300);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    m_examCalendar = new MonoCalendar(content);
    // The calendar works with QDate and the store with QDateTime, so the day is passed as year,
    // month and day; confirmExam() puts it together again the same way.
    const Dates::Components day = Dates::components(StudyEdits::examPickerDay(*p, now()));
    m_examCalendar->setSelectedDate(QDate(day.year, day.month, day.day));
    column->addWidget(m_examCalendar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new MonoButton(u"취소"_s, quiet, content);
    auto *confirm = new MonoButton(u"확인"_s, strong, content);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, this, &StudyPanel::cancelExam);
    connect(confirm, &QAbstractButton::clicked, this, &StudyPanel::confirmExam);
    // The days take the keyboard as the picker opens; Return (or a double click) takes the day.
    connect(m_examCalendar, &QCalendarWidget::activated, this, &StudyPanel::confirmExam);
    content->setFocusProxy(m_examCalendar);
    m_examPopover = PopoverFrame::present(content, m_exam, m_exam->rect());
    return m_examCalendar;
}

// The button, Return and a double click all end here, and nothing happens if the popover has
// already gone. The date is read before dismiss(), since the calendar is part of the popover. The
// popover closes even if the project has disappeared, in which case nothing is written.
void StudyPanel::confirmExam()
{
    if (!m_examPopover)
        return;
    const QDate date = m_examCalendar->selectedDate();
    if (TaskItem *p = live())
        StudyEdits::setExam(*p, Dates::make(date.year(), date.month(), date.day()), m_regenerate, now());
    m_examPopover->dismiss();
}

void StudyPanel::cancelExam()
{
    if (m_examPopover)
        m_examPopover->dismiss();
}

// The notes are fetched once, as the sheet opens, so notes added later aren't offered. The sheet
// keeps pointers to the records, which is why it has to listen for removals for as long as it is
// open.
NotePickerSheet::NotePickerSheet(ModelContext &context, const QSet<QString> &exclude, QWidget *parent)
    : QDialog(parent)
    , m_notes(context.fetch<Note>())
    , m_exclude(exclude)
    , m_search(new QLineEdit(this))
    , m_list(new QListWidget(this))
    , m_empty(new ToneLabel(DesignFont::body(12), ToneLabel::Tone::muted, this))
    , m_link(new MonoButton(QString(), strong, this))
{
    ThemeScope::set(this, ThemeScope::of(parent));
    setAutoFillBackground(true);
    setWindowTitle(u"노트 연결"_s);
    setMinimumSize(380, 460);
    // Most recently changed first.
    std::stable_sort(m_notes.begin(), m_notes.end(),
        [](const Note *a, const Note *b) { return a->updatedAt() > b->updatedAt(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(
        label(DesignFont::body(15, QFont::DemiBold), ToneLabel::Tone::text, u"노트 연결"_s, this));
    MonoFieldStyle::apply(m_search);
    m_search->setPlaceholderText(u"제목·내용 검색"_s);
    column->addWidget(m_search);
    m_list->setMinimumHeight(260);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    column->addWidget(m_list, 1);
    m_empty->setText(u"연결할 노트가 없습니다"_s);
    m_empty->setContentsMargins(0, 12, 0, 12);
    column->addWidget(m_empty);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new MonoButton(u"취소"_s, quiet, this);
    buttons->addWidget(cancel);
    buttons->addWidget(m_link);
    column->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_link, &QAbstractButton::clicked, this, [this] {
        // Keeps chosen() from going out with an empty list.
        if (m_picked.isEmpty())
            return;
        Q_EMIT chosen(m_picked);
        accept();
    });
    DefaultButton::set(this, m_link);
    connect(m_search, &QLineEdit::textChanged, this, &NotePickerSheet::refresh);
    // The row number serves as the index into m_offered, as refresh() fills the list in that
    // order.
    connect(m_list, &QListWidget::itemClicked, this,
        [this](QListWidgetItem *item) { toggle(m_list->row(item)); });
    connect(&context, &ModelContext::removed, this, &NotePickerSheet::recordRemoved);
    refresh();
}

// Records other than notes, and notes the sheet doesn't hold, are ignored. The note also leaves
// the picked ones, so that neither the count on the button nor chosen() includes it, and refresh()
// then computes m_offered without it.
void NotePickerSheet::recordRemoved(PersistentModel *record)
{
    auto *note = dynamic_cast<Note *>(record);
    if (!note || !m_notes.removeOne(note))
        return;
    m_picked.removeAll(UuidText::format(note->uid()));
    refresh();
}

// Picks are kept as uid texts rather than rows, because the rows change with each search. A row
// outside the list is ignored.
void NotePickerSheet::toggle(int row)
{
    if (row < 0 || row >= m_offered.size())
        return;
    m_picked = StudyEdits::toggled(m_picked, UuidText::format(m_offered[row]->uid()));
    refresh();
}

// Filters the notes by the search text and builds the list again from m_offered and m_picked.
// Picks that the search hides stay picked and counted: with two picked and one of them filtered
// out, the button still reads "연결 2".
void NotePickerSheet::refresh()
{
    m_offered = StudyEdits::offered(m_notes, m_exclude, m_search->text());
    const Theme theme = ThemeScope::of(this);
    m_list->clear();
    for (const Note *note : m_offered) {
        const bool on = m_picked.contains(UuidText::format(note->uid()));
        // Given the list as its parent, the item appends itself, which keeps the rows in step with
        // m_offered.
        auto *item = new QListWidgetItem(
            (on ? u"☑  "_s : u"☐  "_s) + note->displayTitle() + u"   "_s + Fmt::mmdd(note->date()), m_list);
        item->setForeground(on ? theme.accent : theme.text);
    }
    // The list and the empty message take turns; the message also appears when a search matches
    // nothing.
    m_list->setVisible(!m_offered.isEmpty());
    m_empty->setVisible(m_offered.isEmpty());
    m_link->setText(u"연결 "_s + QString::number(m_picked.size()));
    m_link->setEnabled(!m_picked.isEmpty());
}

ProjectNotesSection::ProjectNotesSection(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_caption(new SectionLabel(QString(), this))
    , m_rows(new QVBoxLayout)
    , m_link(new LinkButton(u"+ 노트 연결"_s, this))
    , m_new(new LinkButton(u"+ 새 노트"_s, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 10, 20, 10);
    column->setSpacing(4);
    column->addWidget(m_caption);
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->addWidget(m_link);
    buttons->addWidget(m_new);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_link, &QAbstractButton::clicked, this, &ProjectNotesSection::openPicker);
    connect(m_new, &QAbstractButton::clicked, this, [this] {
        TaskItem *p = live();
        if (!p)
            return;
        // The new note is opened for editing straight away, but only if newNote() returned one.
        if (Note *note = StudyEdits::newNote(*p, m_env.clock->now()))
            m_env.appState->open(*note);
    });
    coalesce(m_refreshLater, this, [this] { refresh(); });
    // Listens to notes and projects in general, because a new title of a linked note changes a row
    // here without the project itself changing.
    followStore(environment.context, this, m_refreshLater);
    setProject(nullptr);
}

// The same test as in StudyPanel: null unless the project exists, isn't deleted and still belongs
// to a context.
TaskItem *ProjectNotesSection::live() const
{
    return m_project && !m_project->isDeleted() && m_project->modelContext() ? m_project : nullptr;
}

void ProjectNotesSection::setProject(TaskItem *project)
{
    // The picker's handler links to whatever live() returns, so a picker left open across the
    // switch would link its notes to the new project. It has to be closed before m_project
    // changes.
    if (project != m_project && m_picker)
        m_picker->reject();
    m_project = project;
    refresh();
}

QString ProjectNotesSection::captionText() const
{
    return m_caption->text();
}

void ProjectNotesSection::refresh()
{
    m_refreshLater.stop();
    TaskItem *p = live();
    setVisible(p != nullptr);
    if (!p)
        return;
    const QList<Note *> shown = StudyEdits::linkedNotes(*p, m_env.context->fetch<Note>());
    m_caption->setText(u"노트 "_s + QString::number(shown.size()));
    QStringList texts;
    for (const Note *note : shown)
        texts.append(StudyEdits::noteIcon(*note) + note->displayTitle() + Fmt::mmdd(note->date()));
    QStringList drawn;
    for (qsizetype i = 0; i < m_noteButtons.size() && i < m_shown.size(); ++i)
        drawn.append(m_noteButtons[i]->text() + Fmt::mmdd(m_shown[i]->date()));
    // Keeps the row buttons, and the focus on them, when a store change doesn't concern them. A
    // renamed note leaves the list of pointers equal, but its button still has the former title,
    // so the texts differ and the rows are built again.
    if (shown == m_shown && texts == drawn)
        return;
    m_shown = shown;
    LayoutItems::clear(m_rows, LayoutItems::Disposal::later);
    m_noteButtons.clear();
    m_unlinks.clear();
    for (Note *note : shown) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 3, 0, 3);
        row->setSpacing(8);
        auto *open = new RowButton(DesignFont::body(13), this);
        open->setText(StudyEdits::noteIcon(*note) + note->displayTitle());
        auto *date = label(DesignFont::mono(10), ToneLabel::Tone::muted, Fmt::mmdd(note->date()), this);
        auto *unlink = cross(this);
        row->addWidget(open, 1);
        row->addWidget(date);
        row->addWidget(unlink);
        m_rows->addLayout(row);
        m_noteButtons.append(open);
        m_unlinks.append(unlink);
        connect(open, &QAbstractButton::clicked, this, [this, note] {
            if (!note->isDeleted())
                m_env.appState->open(*note);
        });
        connect(unlink, &QAbstractButton::clicked, this, [this, note] {
            if (TaskItem *target = live())
                StudyEdits::unlink(*target, *note, m_env.clock->now());
        });
    }
}

NotePickerSheet *ProjectNotesSection::openPicker()
{
    TaskItem *p = live();
    if (!p)
        return nullptr;
    // Held in a variable because begin() and end() have to come from the same list; two calls of
    // noteIDs() could return two separate ones. The notes linked at this moment are left out of
    // the picker.
    const QStringList ids = p->noteIDs();
    m_picker = new NotePickerSheet(*m_env.context, QSet<QString>(ids.begin(), ids.end()), this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    // The picked uid texts are linked to the project that is live when the sheet is confirmed; if
    // it has gone, the choice is dropped.
    connect(m_picker.data(), &NotePickerSheet::chosen, this, [this](const QStringList &picked) {
        if (TaskItem *target = live())
            StudyEdits::link(*target, picked, m_env.clock->now());
    });
    m_picker->open();
    return m_picker;
}

StudyNotesSection::StudyNotesSection(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_caption(new SectionLabel(QString(), this))
    , m_rows(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_caption);
    m_rows->setSpacing(6);
    column->addLayout(m_rows);
    coalesce(m_refreshLater, this, [this] { refresh(); });
    followStore(environment.context, this, m_refreshLater);
    // Without a day there is nothing to list, so the section stays hidden until setDay() finds
    // notes.
    hide();
}

// Draws at once instead of waiting for the timer. An invalid day gives an empty list and hides the
// section.
void StudyNotesSection::setDay(const QDateTime &day)
{
    m_day = day;
    refresh();
}

// refresh() doesn't touch the label when there are no notes, so it may still hold an earlier
// count; the pairs decide whether its text counts.
QString StudyNotesSection::captionText() const
{
    return m_pairs.isEmpty() ? QString() : m_caption->text();
}

// Collects the pairs of project and note for the day, then builds the rows from them. Unlike the
// project's note list, it makes the rows anew on each call, without a comparison.
void StudyNotesSection::refresh()
{
    m_refreshLater.stop();
    QList<Study::ProjectNote> pairs;
    if (m_day.isValid()) {
        // Copied out one by one, because notesOn() takes a plain list of the projects.
        QList<TaskItem *> projects;
        for (int row = 0; row < m_env.lists->projects.size(); ++row)
            projects.append(m_env.lists->projects.at(row));
        pairs = NoteOrder::groupingParts(
            Study::notesOn(m_day, projects, m_env.context->fetch<Note>(), m_env.clock->now()),
            [](const Study::ProjectNote &pair) { return pair.note->title(); });
    }
    setVisible(!pairs.isEmpty());
    m_pairs = pairs;
    // Cleared before the early return below, so a section that becomes empty keeps no buttons for
    // notes it no longer shows.
    LayoutItems::clear(m_rows, LayoutItems::Disposal::later);
    m_buttons.clear();
    if (pairs.isEmpty())
        return;
    m_caption->setText(u"Study notes "_s + QString::number(pairs.size()));
    for (const Study::ProjectNote &pair : pairs) {
        auto *row = new RowButton(DesignFont::body(13), this);
        row->setText((pair.note->hasPages() ? u"📄 "_s : QString()) + pair.note->displayTitle());
        // The second line is the project's title, followed by its progress if there is any: a
        // title "A" with progress "P" gives "A · P", and without progress just "A", with no
        // separator left over.
        const QString progress = Study::progressLabel(*pair.project);
        row->setDetail(pair.project->title() + (progress.isEmpty() ? QString() : u" · "_s + progress),
            pair.project->colorHex());
        // The handler needs the note alone, so it captures this pointer and not the loop's
        // reference, which ends with the loop.
        Note *note = pair.note;
        connect(row, &QAbstractButton::clicked, this, [this, note] {
            if (!note->isDeleted())
                m_env.appState->open(*note);
        });
        m_rows->addWidget(row);
        m_buttons.append(row);
    }
}
