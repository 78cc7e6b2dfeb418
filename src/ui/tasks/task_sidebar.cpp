#include "ui/tasks/task_sidebar.h"

#include "core/store/task_item.h"
#include "ui/design/clear_scroll.h"
#include "ui/design/design_font.h"
#include "ui/design/dot.h"
#include "ui/design/ghost_button.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/project_color.h"
#include "ui/design/section_label.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/state/app_state.h"
#include "ui/state/shortcuts.h"
#include "ui/tasks/project_menu.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>

using namespace Qt::StringLiterals;

namespace {

constexpr int rowInsetX = 10;
constexpr int rowInsetY = 6;
constexpr int rowSpacing = 8;
constexpr int dotSize = 6;
// Between the shortcuts of the hint.
QString separator()
{
    return u" · "_s;
}
constexpr qreal rowRadius = 5;

QFont labelFont(bool selected)
{
    return DesignFont::body(13, selected ? QFont::Medium : QFont::Normal);
}

} // namespace

TaskSidebarRow::TaskSidebarRow(QWidget *parent)
    : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void TaskSidebarRow::setItem(const TaskSidebarModel::Item &item, bool selected)
{
    if (item == m_item && selected == m_selected)
        return;
    m_item = item;
    m_selected = selected;
    setAccessibleName(item.label);
    updateGeometry();
    update();
}

QString TaskSidebarRow::trailingText() const
{
    if (!m_item.trailing.isEmpty())
        return m_item.trailing;
    return m_item.count ? QString::number(*m_item.count) : QString();
}

QSize TaskSidebarRow::sizeHint() const
{
    const int height
        = std::max(DesignFont::lineHeight(labelFont(true)), DesignFont::lineHeight(DesignFont::mono(11)));
    return {TaskSidebar::columnWidth - 16, height + 2 * rowInsetY};
}

QSize TaskSidebarRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void TaskSidebarRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme theme = ThemeScope::of(this);
    if (m_selected)
        Squircle::fill(p, rect(), rowRadius, theme.sel);
    int left = rowInsetX;
    int right = width() - rowInsetX;
    if (m_item.colorHex) {
        Dot::paint(p, QRectF(left, (height() - dotSize) / 2.0, dotSize, dotSize),
            ProjectColors::display(*m_item.colorHex, theme));
        left += dotSize + rowSpacing;
    }
    const QString trailing = trailingText();
    if (!trailing.isEmpty()) {
        const QFont font = DesignFont::mono(11);
        const int width = DesignFont::textWidth(font, trailing);
        p.setFont(font);
        p.setPen(m_item.countDanger ? theme.danger : theme.muted);
        DesignFont::drawLine(p, QRect(right - width, 0, width, height()), trailing);
        right -= width + rowSpacing;
    }
    const QFont font = labelFont(m_selected);
    p.setFont(font);
    p.setPen(m_item.dim && !m_selected ? theme.muted : theme.text);
    // Laid out and elided once per text: every row paints again at each showing of the tab.
    DesignFont::drawLine(
        p, QRect(left, 0, std::max(0, right - left), height()), QString(m_item.label).replace(u'\n', u' '));
}

TaskSidebar::TaskSidebar(const ShellEnvironment &environment, TaskSidebarModel *model, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_model(model)
    , m_smartRows(new QVBoxLayout)
    , m_projectRows(new QVBoxLayout)
    , m_addButton(new GhostButton(u"+ 프로젝트"_s, false))
    , m_field(new QLineEdit)
    , m_hint(new QLabel(this))
{
    setFixedWidth(columnWidth);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 14, 8, 14);
    column->setSpacing(1);
    for (QVBoxLayout *rows : {m_smartRows, m_projectRows}) {
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(1);
    }
    column->addLayout(m_smartRows);
    auto *projects = new SectionLabel(u"Projects"_s);
    projects->setContentsMargins(rowInsetX, 18, rowInsetX, 6);
    column->addWidget(projects);
    column->addLayout(m_projectRows);
    auto *add = new QHBoxLayout;
    add->setContentsMargins(rowInsetX, 6, rowInsetX, 6);
    add->addWidget(m_addButton);
    add->addStretch(1);
    column->addLayout(add);
    m_field->setPlaceholderText(u"프로젝트 이름"_s);
    MonoFieldStyle::plain(m_field, DesignFont::body(13));
    m_field->setTextMargins(rowInsetX - 2, 6, rowInsetX - 2, 6);
    m_field->installEventFilter(this);
    m_field->hide();
    column->addWidget(m_field);
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    ClearScroll::hold(scroll, content);

    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(DesignFont::mono(10));
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_hint->setContentsMargins(18, 12, 18, 12);
    // One line: the desktop's key names are longer than symbols, so the shortcuts that do not fit
    // the column are left out from the end (the settings' shortcut list shows them all).
    const QFontMetrics metrics(m_hint->font());
    const QMargins padding = m_hint->contentsMargins();
    const int room = columnWidth - padding.left() - padding.right();
    QStringList shown;
    for (const QString &part : hint().split(separator())) {
        if (!shown.isEmpty()
            && metrics.horizontalAdvance((shown + QStringList{part}).join(separator())) > room)
            break;
        shown.append(part);
    }
    m_hint->setText(shown.join(separator()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_hint);

    connect(m_addButton, &QAbstractButton::clicked, this, &TaskSidebar::beginAddingProject);
    connect(m_field, &QLineEdit::returnPressed, this, &TaskSidebar::commitProject);
    connect(model, &TaskSidebarModel::itemsChanged, this, &TaskSidebar::refresh);
    connect(environment.appState, &AppState::taskFilterChanged, this, &TaskSidebar::refresh);
    refresh();
}

QString TaskSidebar::hint()
{
    return Shortcuts::hint(Shortcuts::newTask()) + u" 새 할 일"_s + separator()
        + Shortcuts::hint(Shortcuts::tab(MainTab::calendar)) + u"-4 탭"_s;
}

QList<TaskSidebarRow *> TaskSidebar::rows() const
{
    QList<TaskSidebarRow *> shown;
    for (TaskSidebarRow *row : m_pool) {
        if (!row->isHidden())
            shown.append(row);
    }
    return shown;
}

void TaskSidebar::refresh()
{
    const QList<TaskSidebarModel::Item> items = m_model->items();
    while (m_pool.size() < items.size()) {
        auto *row = new TaskSidebarRow;
        row->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(row, &QAbstractButton::clicked, this,
            [this, row] { m_env.appState->setTaskFilter(row->item().filter); });
        connect(row, &QWidget::customContextMenuRequested, this, [this, row](const QPoint &pos) {
            const TaskFilter filter = row->item().filter;
            if (filter.kind != TaskFilter::Kind::project)
                return;
            for (TaskItem *project : m_env.context->fetch<TaskItem>(
                     [&filter](const TaskItem &t) { return t.isProject() && t.uid() == filter.projectID; })) {
                auto *menu = new ProjectMenu(project, m_env, this);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(row->mapToGlobal(pos));
                break;
            }
        });
        m_pool.append(row);
    }
    const TaskFilter shown = m_env.appState->taskFilter();
    for (qsizetype i = 0; i < m_pool.size(); ++i) {
        TaskSidebarRow *row = m_pool[i];
        if (i >= items.size()) {
            row->hide();
            continue;
        }
        const bool smart = items[i].filter.kind != TaskFilter::Kind::project;
        QVBoxLayout *target = smart ? m_smartRows : m_projectRows;
        if (target->indexOf(row) < 0) {
            (smart ? m_projectRows : m_smartRows)->removeWidget(row);
            target->addWidget(row);
        }
        row->setItem(items[i], items[i].filter == shown);
        row->show();
    }
}

void TaskSidebar::beginAddingProject()
{
    m_addButton->hide();
    m_field->show();
    m_field->setFocus();
}

void TaskSidebar::endAddingProject()
{
    m_field->hide();
    m_addButton->show();
}

void TaskSidebar::commitProject()
{
    const QString name = m_field->text();
    m_field->clear();
    endAddingProject();
    ProjectMenu::addProject(name, m_env);
}

bool TaskSidebar::eventFilter(QObject *watched, QEvent *event)
{
    // Escape closes the field and keeps what was typed for the next time it opens.
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        endAddingProject();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TaskSidebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeScope::of(this).side);
}
