#include "ui/tasks/quick_add_row.h"

#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/settings_table.h"
#include "core/store/task_item.h"
#include "core/tasks/quick_add.h"
#include "core/tasks/quick_add_parser.h"
#include "core/tasks/task_actions.h"
#include "core/voice/speaker.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/ghost_button.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using namespace Qt::StringLiterals;

const QString QuickAddRow::placeholder = u"새 할 일 — Enter로 추가 · 내일 14시 #프로젝트 !p1"_s;

namespace {

constexpr int outerX = 10;
constexpr int outerY = 8;
constexpr int innerX = 10;
constexpr int innerY = 7;
constexpr qreal frameRadius = 5;

// The empty square in front of the line, where a row's check box stands.
class SquareMark : public QWidget
{
public:
    explicit SquareMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Squircle::strokeInside(p, rect(), 3, ThemeScope::of(this).muted);
    }
};

QLabel *plainLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

QuickAddRow::QuickAddRow(
    const ShellEnvironment &environment, std::function<QList<TaskItem *>()> projects, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_projects(std::move(projects))
    , m_line(new QWidget(this))
    , m_field(new QLineEdit(m_line))
    , m_preview(plainLabel(DesignFont::mono(11), m_line))
    , m_strip(new QWidget(this))
    , m_result(plainLabel(DesignFont::mono(11), m_strip))
    , m_undo(new GhostButton(u"되돌리기"_s, true, m_strip))
{
    m_filter = environment.appState->taskFilter();
    MonoFieldStyle::plain(m_field, DesignFont::body(13));
    m_field->setPlaceholderText(placeholder);
    m_field->installEventFilter(this);
    m_preview->setForegroundRole(QPalette::Link);

    auto *line = new QHBoxLayout(m_line);
    line->setContentsMargins(innerX, innerY, innerX, innerY);
    line->setSpacing(10);
    line->addWidget(new SquareMark(m_line));
    line->addWidget(m_field, 1);
    line->addWidget(m_preview);

    m_result->setWordWrap(true);
    m_result->setForegroundRole(QPalette::Link);
    auto *strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(14 - outerX, 0, 14 - outerX, 0);
    strip->setSpacing(10);
    strip->addWidget(m_result, 1);
    strip->addWidget(m_undo);
    m_strip->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(outerX, outerY, outerX, outerY);
    column->setSpacing(outerY);
    column->addWidget(m_line);
    column->addWidget(m_strip);

    connect(m_field, &QLineEdit::textChanged, this, &QuickAddRow::updatePreview);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { add(); });
    connect(m_undo, &QAbstractButton::clicked, this, &QuickAddRow::undoLastAdded);
    connect(environment.appState, &AppState::quickAddRequestChanged, this, [this] { m_field->setFocus(); });
    updatePreview();
}

QStringList QuickAddRow::projectTitles() const
{
    QStringList titles;
    for (const TaskItem *project : m_projects())
        titles.append(project->title());
    return titles;
}

void QuickAddRow::updatePreview()
{
    const QString text = m_field->text();
    // The grammar reads the line again at every keystroke, against the projects as they are now.
    m_preview->setText(text.isEmpty()
            ? QString()
            : QuickAdd::preview(
                QuickAddParser::parse(text, m_env.clock->now(), projectTitles()), m_env.clock->now()));
    m_preview->setVisible(!m_preview->text().isEmpty());
}

QString QuickAddRow::previewText() const
{
    return m_preview->text();
}

TaskItem *QuickAddRow::add()
{
    const QDateTime now = m_env.clock->now();
    const QList<TaskItem *> projects = m_projects();
    QStringList titles;
    for (const TaskItem *project : projects)
        titles.append(project->title());
    const QuickAddResult result = QuickAddParser::parse(m_field->text(), now, titles);
    const QuickAdd::Target target{m_filter, m_env.defaults->value(Settings::defaultPriority),
        m_env.defaults->value(Settings::defaultEventMinutes)};
    TaskItem *task = QuickAdd::create(result, false, target, projects, *m_env.context, *m_env.reminders, now);
    if (!task)
        return nullptr;
    m_field->clear();
    m_field->setFocus();
    Q_EMIT taskAdded(task);
    return task;
}

void QuickAddRow::showResult(const QString &text, TaskItem *task)
{
    m_result->setText(text);
    m_lastAdded = text.isEmpty() ? nullptr : task;
    m_undo->setVisible(m_lastAdded != nullptr);
    m_strip->setVisible(!text.isEmpty());
}

QString QuickAddRow::resultText() const
{
    return m_strip->isHidden() ? QString() : m_result->text();
}

void QuickAddRow::undoLastAdded()
{
    if (TaskItem *task = m_lastAdded; task && !task->isDeleted() && task->modelContext()) {
        TaskActions::deleteTask(*task, *task->modelContext(), *m_env.reminders);
        if (m_env.defaults->value(Settings::voiceConfirm) && m_env.speaker)
            m_env.speaker->speak(u"취소했습니다."_s);
    }
    showResult({}, nullptr);
}

void QuickAddRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A request made while the list was not on screen still focuses the line when it comes.
    if (m_env.appState->quickAddRequest() >= 1)
        m_field->setFocus();
}

bool QuickAddRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void QuickAddRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme theme = ThemeScope::of(this);
    QColor frame = theme.muted;
    if (m_field->hasFocus())
        frame = theme.accent;
    else
        frame.setAlphaF(0.6f);
    Squircle::strokeInside(p, m_line->geometry(), frameRadius, frame);
}
