#include "ui/notes/note_side_panel.h"

#include "core/notes/note_side_panel_model.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/tasks/task_actions.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/flow_layout.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/section_label.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/notes/note_buttons.h"
#include "ui/notes/note_outline.h"
#include "ui/state/app_state.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The small calendar mark: the outline of a rounded rectangle 12 by 10.
class CalendarMark : public QWidget
{
public:
    explicit CalendarMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(12, 10);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Squircle::strokeInside(p, QRectF(rect()), 2, ThemeScope::of(this).muted);
    }
};

// A title that opens what it names, ending in "…" where the panel is too narrow for it.
TextButton *entry(const QString &title, TextButton::Tone tone, QWidget *parent)
{
    auto *button = new TextButton(title, DesignFont::body(13), tone, parent);
    button->setElides(true);
    return button;
}

ToneLabel *label(const QString &text, const QFont &font, ToneLabel::Tone tone, QWidget *parent)
{
    auto *result = new ToneLabel(font, tone, parent);
    result->setText(text);
    return result;
}

} // namespace

NoteSidePanel::NoteSidePanel(
    Note *note, const NoteTextFacts &known, const ShellEnvironment &environment, QWidget *parent)
    : QScrollArea(parent)
    , m_environment(environment)
    , m_model(new NoteSidePanelModel(note, environment.context, environment.links, known, this))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(this);
    content->setAutoFillBackground(false);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(18, 22, 18, 22);
    m_column->setSpacing(22);
    m_column->addStretch(1);
    setWidget(content);
    // Announcements come in bursts (a keystroke, a sync): the panel is drawn once per turn. It is
    // first drawn on the turn after it is made too, so that a note being opened shows its text
    // before the panel lays out an outline of hundreds of headings.
    connect(m_model, &NoteSidePanelModel::changed, this, &NoteSidePanel::scheduleRebuild);
    scheduleRebuild();
}

void NoteSidePanel::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, &NoteSidePanel::rebuild, Qt::QueuedConnection);
}

QWidget *NoteSidePanel::section(QWidget *box, const QString &title, QLayout *content)
{
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionLabel(title, box));
    column->addLayout(content);
    return box;
}

namespace {

QString pointerKey(const void *record)
{
    return QString::number(quintptr(record), 16);
}

} // namespace

QStringList NoteSidePanel::shownIn(Section which) const
{
    // What a section draws, and what its entries open or tick.
    QStringList shown;
    switch (which) {
    case Section::outline:
        for (const NoteText::Heading &heading : m_model->headings())
            shown.append(QString::number(heading.level) + u' ' + heading.title);
        break;
    case Section::linked:
        for (const TaskItem *task : m_model->linkedTasks())
            shown.append(
                pointerKey(task) + (task->status() == TaskStatus::done ? u" ✓ "_s : u" "_s) + task->title());
        for (const Note *other : m_model->linkedNotes())
            shown.append(pointerKey(other) + u' ' + other->displayTitle());
        shown.append(m_model->calendarTitle());
        break;
    case Section::backlinks:
        shown.append(m_model->backlinksTitle());
        for (const Note *other : m_model->backlinks())
            shown.append(pointerKey(other) + u' ' + other->displayTitle());
        break;
    case Section::tags:
        shown = m_model->tags();
        break;
    }
    return shown;
}

void NoteSidePanel::rebuild()
{
    m_rebuildPending = false;
    // A section is drawn again only when what it shows changed: typing in a heading leaves the
    // tags' chips as they are, and typing a tag leaves the outline.
    for (int i = 0; i < sectionCount; ++i) {
        QStringList shown = shownIn(Section(i));
        if (m_sections[i] && shown == m_drawn[i])
            continue;
        m_drawn[i] = std::move(shown);
        QWidget *box = makeSection(Section(i));
        // A section put into the shown column shows on the next turn and lays itself out at the
        // size it has then: given its width in the column now, it is not laid out first at a new
        // widget's default width, where an outline would wrap every title.
        const QMargins margins = m_column->contentsMargins();
        box->resize(widget()->width() - margins.left() - margins.right(), box->height());
        if (QWidget *old = std::exchange(m_sections[i], box)) {
            const int at = m_column->indexOf(old);
            m_column->removeWidget(old);
            old->hide();
            old->deleteLater();
            m_column->insertWidget(at, box);
        } else {
            m_column->insertWidget(i, box);
        }
    }
}

QWidget *NoteSidePanel::makeSection(Section which)
{
    // The section's entries are made in its box, so that its layout takes them as they are: moved
    // there afterwards, each of the hundreds of an outline would take its new parent's font,
    // palette and style once more.
    auto *content = new QWidget(widget());
    AppState *state = m_environment.appState;
    switch (which) {
    case Section::outline: {
        auto *outline = new QVBoxLayout;
        const QList<NoteText::Heading> headings = m_model->headings();
        if (headings.isEmpty())
            outline->addWidget(
                label(u"## 헤딩이 없습니다"_s, DesignFont::body(12), ToneLabel::Tone::muted, content));
        else
            outline->addWidget(new NoteOutline(headings, content));
        return section(content, u"Outline"_s, outline);
    }
    case Section::linked: {
        Note *note = m_model->note();
        auto *linked = new QVBoxLayout;
        linked->setSpacing(6);
        for (TaskItem *task : m_model->linkedTasks()) {
            const bool done = task->status() == TaskStatus::done;
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            auto *box = new MonoCheckbox(12, content);
            box->setChecked(done);
            box->setCursor(Qt::PointingHandCursor);
            connect(box, &QAbstractButton::clicked, this, [this, task] {
                TaskActions::toggleComplete(*task, *m_environment.reminders, m_environment.clock->now());
            });
            auto *title = entry(task->title(), done ? &Theme::muted : &Theme::text, content);
            connect(title, &QAbstractButton::clicked, this, [state, task] { state->open(*task); });
            row->addWidget(box);
            row->addWidget(title);
            row->addStretch(1);
            linked->addLayout(row);
        }
        for (Note *other : m_model->linkedNotes()) {
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(label(u"▤"_s, DesignFont::mono(11), ToneLabel::Tone::muted, content));
            auto *title = entry(other->displayTitle(), &Theme::text, content);
            connect(title, &QAbstractButton::clicked, this, [state, other] { state->open(*other); });
            row->addWidget(title);
            row->addStretch(1);
            linked->addLayout(row);
        }
        {
            auto *row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(new CalendarMark(content));
            auto *day = entry(m_model->calendarTitle(), &Theme::muted, content);
            connect(day, &QAbstractButton::clicked, this,
                [state, note] { state->openCalendarDay(note->date()); });
            row->addWidget(day);
            row->addStretch(1);
            linked->addLayout(row);
        }
        return section(content, u"Linked"_s, linked);
    }
    case Section::backlinks: {
        auto *backlinks = new QVBoxLayout;
        backlinks->setSpacing(6);
        for (Note *other : m_model->backlinks()) {
            auto *title = entry(other->displayTitle(), &Theme::text, content);
            connect(title, &QAbstractButton::clicked, this, [state, other] { state->open(*other); });
            backlinks->addWidget(title, 0, Qt::AlignLeft);
        }
        return section(content, m_model->backlinksTitle(), backlinks);
    }
    case Section::tags:
        break;
    }
    auto *tags = new QVBoxLayout;
    const QStringList tagList = m_model->tags();
    if (tagList.isEmpty()) {
        tags->addWidget(label(u"본문에 #태그 입력"_s, DesignFont::body(12), ToneLabel::Tone::muted, content));
    } else {
        auto *flow = new FlowLayout(6);
        for (const QString &tag : tagList) {
            auto *chip = new TextButton(u'#' + tag, DesignFont::mono(10), &Theme::text, content);
            chip->setFrame(QMargins(6, 3, 6, 3), 4);
            connect(chip, &QAbstractButton::clicked, this,
                [state, tag] { state->setNoteFilter(NoteFilter::byTag(tag)); });
            flow->addWidget(chip);
        }
        tags->addLayout(flow);
    }
    return section(content, u"Tags"_s, tags);
}
