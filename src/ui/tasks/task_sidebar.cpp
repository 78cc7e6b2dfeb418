/*
 * Builds the left column of the tasks tab and keeps it in step with two sources: the sidebar
 * model's items and the app state's task filter. A change of either runs `refresh`, which fills
 * pooled widgets for the smart lists and passes the project items to `ProjectRows`, the list model
 * behind a QListView whose delegate draws with the same static function as the widgets. A click
 * goes the other way: it sets the filter on the app state, and the highlight follows through
 * `taskFilterChanged`. Adding a project swaps the button for a field until Return or Escape.
 */
#include "ui/tasks/task_sidebar.h"

#include "core/store/row_diff.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <functional>
#include <utility>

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
    // Tab reaches the row, while a click on it does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
}

void TaskSidebarRow::setItem(const TaskSidebarModel::Item &item, bool selected)
{
    // `refresh` calls this for the rows in use on any change, so a row whose item and selection
    // are the same must not lay out or paint again.
    if (item == m_item && selected == m_selected)
        return;
    m_item = item;
    m_selected = selected;
    setAccessibleName(item.label);
    updateGeometry();
    update();
}

// A text set by the model wins over the count. A count of 0 is shown as "0", while a missing count
// gives an empty string, for which `paint` reserves no room.
QString TaskSidebarRow::trailingText(const TaskSidebarModel::Item &item)
{
    if (!item.trailing.isEmpty())
        return item.trailing;
    return item.count ? QString::number(*item.count) : QString();
}

int TaskSidebarRow::rowHeight()
{
    // The taller of the two fonts decides, so label and count both fit: line heights of 17 and 14
    // give 17 + 2 * 6 = 29. The selected weight is used for all rows, which keeps the height
    // constant.
    return std::max(DesignFont::lineHeight(labelFont(true)), DesignFont::lineHeight(DesignFont::mono(11)))
        + 2 * rowInsetY;
}

QSize TaskSidebarRow::sizeHint() const
{
    // The 16 is the content column's left and right margins of 8, leaving 184 of the 200.
    return {TaskSidebar::columnWidth - 16, rowHeight()};
}

QSize TaskSidebarRow::minimumSizeHint() const
{
    // No minimum width, so the layout may make the row narrower than its hint; the label then
    // gives way in `paint`.
    return {0, sizeHint().height()};
}

void TaskSidebarRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, rect(), m_item, m_selected, ThemeScope::of(this));
}

// Leaves its font, pen and render hint set on the painter. The project delegate, which draws many
// rows with one painter, therefore wraps the call in save and restore.
void TaskSidebarRow::paint(
    QPainter &p, const QRect &rect, const TaskSidebarModel::Item &item, bool selected, const Theme &theme)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (selected)
        Squircle::fill(p, rect, rowRadius, theme.sel);
    int left = rect.left() + rowInsetX;
    // The edge just past the usable width: a rect of 184 from 0 leaves 10 to 174. A dot moves
    // `left` on to 10 + 6 + 8 = 24, and a trailing text moves `right` back by its width and 8.
    int right = rect.left() + rect.width() - rowInsetX;
    if (item.colorHex) {
        Dot::paint(p, QRectF(left, rect.top() + (rect.height() - dotSize) / 2.0, dotSize, dotSize),
            ProjectColors::display(*item.colorHex, theme));
        left += dotSize + rowSpacing;
    }
    const QString trailing = trailingText(item);
    if (!trailing.isEmpty()) {
        const QFont font = DesignFont::mono(11);
        const int width = DesignFont::textWidth(font, trailing);
        p.setFont(font);
        p.setPen(item.countDanger ? theme.danger : theme.muted);
        DesignFont::drawLine(p, QRect(right - width, rect.top(), width, rect.height()), trailing);
        right -= width + rowSpacing;
    }
    const QFont font = labelFont(selected);
    p.setFont(font);
    // A selected row gets the full text colour even if its item is dim.
    p.setPen(item.dim && !selected ? theme.muted : theme.text);
    // Laid out and elided once per text: every row paints again at each showing of the tab.
    DesignFont::drawLine(p, QRect(left, rect.top(), std::max(0, right - left), rect.height()),
        QString(item.label).replace(u'\n', u' '));
}

// The projects of the sidebar's model, a row each, keyed by project so that a recount repaints the
// rows whose text changed and a project that comes or goes takes or frees its row alone.
class TaskSidebar::ProjectRows : public DiffingListModel
{
public:
    using DiffingListModel::DiffingListModel;

    // Takes `projects`, the one of `shown` selected.
    void set(const QList<TaskSidebarModel::Item> &projects, const TaskFilter &shown)
    {
        // Swapped in before any signal goes out, because a view answering dataChanged reads
        // selectedRole, which compares with `m_shown`.
        const TaskFilter wasShown = std::exchange(m_shown, shown);
        // A cheap test of identity, not of content. `m_projects` holds a reference to the list's
        // data, so a write to the other copy would detach it first; still sharing means nothing in
        // it has changed. What remains is to repaint the row that lost the selection and the one
        // that gained it.
        if (projects.isSharedWith(m_projects)) {
            if (wasShown != shown) {
                for (const TaskFilter &filter : {wasShown, shown})
                    repaint(filter);
            }
            return;
        }
        m_projects = projects;
        QList<QUuid> keys;
        QHash<QUuid, TaskSidebarModel::Item> items;
        keys.reserve(projects.size());
        items.reserve(projects.size());
        for (const TaskSidebarModel::Item &item : projects) {
            keys.append(item.filter.projectID);
            items.insert(item.filter.projectID, item);
        }
        // The rows a view asks about while the keys change are those of the new list.
        const QHash<QUuid, TaskSidebarModel::Item> before = std::exchange(m_items, items);
        // A recount that leaves the projects and their order alone skips the row changes and goes
        // on to the repaints.
        if (keys != m_keys)
            applyRows(m_keys, keys);
        // Repaints the rows that were there before and whose item differs, plus those whose
        // selection may have changed. Rows absent from `before` have just been inserted, and the
        // view draws them for that reason.
        for (int i = 0; i < m_keys.size(); ++i) {
            const auto was = before.constFind(m_keys.at(i));
            if (was != before.cend()
                && (!(*was == m_items.value(m_keys.at(i))) || was->filter == wasShown
                    || was->filter == shown))
                Q_EMIT dataChanged(index(i), index(i));
        }
    }

    // Neither lookup is checked, so `row` must be a current row whose project is in `m_items`. The
    // reference points into that hash and must not be kept past the next `set`, which replaces it.
    const TaskSidebarModel::Item &at(int row) const { return *m_items.constFind(m_keys.at(row)); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat list: a row has no children, so a valid parent has none to count.
        return parent.isValid() ? 0 : int(m_keys.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const TaskSidebarModel::Item &item = at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return item.label;
        case trailingRole:
            return TaskSidebarRow::trailingText(item);
        case selectedRole:
            // Worked out from the filter at each call and not stored in the item, which is why a
            // change of filter alone has to emit dataChanged.
            return item.filter == m_shown;
        default:
            return {};
        }
    }

private:
    void repaint(const TaskFilter &filter)
    {
        // A smart list has no row here, and a project that is not in the list has none either;
        // both cases emit nothing.
        if (filter.kind != TaskFilter::Kind::project)
            return;
        if (const int row = int(m_keys.indexOf(filter.projectID)); row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    }

    QList<TaskSidebarModel::Item> m_projects; // as last given, shared with the sidebar's model
    // The order of the rows; the items themselves are looked up by key in `m_items`.
    QList<QUuid> m_keys;
    QHash<QUuid, TaskSidebarModel::Item> m_items;
    TaskFilter m_shown;
};

namespace {

// Draws the project list's rows as the smart lists' rows draw themselves, with the gap the smart
// rows keep between them below each.
class ProjectRowDelegate : public QStyledItemDelegate
{
public:
    // `item` hands over a row's item by reference, which spares wrapping the whole struct in a
    // QVariant for a role.
    ProjectRowDelegate(std::function<const TaskSidebarModel::Item &(int row)> item, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_item(std::move(item))
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        // The row is drawn without its bottom pixel line, which stays empty as the gap.
        TaskSidebarRow::paint(*painter, option.rect.adjusted(0, 0, 0, -rowGap), m_item(index.row()),
            index.data(TaskSidebar::selectedRole).toBool(), ThemeScope::of(option.widget));
        painter->restore();
    }

    // No width of its own: a list that does not wrap makes its rows as wide as the viewport.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {1, TaskSidebarRow::rowHeight() + rowGap};
    }

    // Shared by the smart rows' layout spacing, the size hint and the list's fixed height. The
    // three must agree, or the list would be cut off or leave a blank strip.
    static constexpr int rowGap = 1;

private:
    std::function<const TaskSidebarModel::Item &(int row)> m_item;
};

} // namespace

TaskSidebar::TaskSidebar(const ShellEnvironment &environment, TaskSidebarModel *model, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_model(model)
    , m_smartRows(new QVBoxLayout)
    , m_projects(new ProjectRows(this))
    , m_projectList(new QListView)
    , m_addButton(new GhostButton(u"+ 프로젝트"_s, false))
    , m_field(new QLineEdit)
    , m_hint(new QLabel(this))
{
    setFixedWidth(columnWidth);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(8, 14, 8, 14);
    column->setSpacing(1);
    m_smartRows->setContentsMargins(0, 0, 0, 0);
    m_smartRows->setSpacing(ProjectRowDelegate::rowGap);
    column->addLayout(m_smartRows);
    auto *projects = new SectionLabel(u"Projects"_s);
    projects->setContentsMargins(rowInsetX, 18, rowInsetX, 6);
    column->addWidget(projects);
    // As tall as its rows: the column scrolls, the list never does.
    m_projectList->setModel(m_projects);
    m_projectList->setItemDelegate(new ProjectRowDelegate(
        [this](int row) -> const TaskSidebarModel::Item & { return m_projects->at(row); }, m_projectList));
    // All rows have one height, so the view may take the size of one for the rest instead of
    // asking for thousands.
    m_projectList->setUniformItemSizes(true);
    // The highlight comes from selectedRole, drawn by the delegate; a selection of the view's own
    // would be a second, separate state.
    m_projectList->setSelectionMode(QAbstractItemView::NoSelection);
    m_projectList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_projectList->setFrameShape(QFrame::NoFrame);
    m_projectList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_projectList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_projectList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_projectList->setFocusPolicy(Qt::TabFocus);
    m_projectList->setContextMenuPolicy(Qt::CustomContextMenu);
    // List and viewport both stay unfilled, so that the side colour painted by the sidebar's
    // paintEvent can show through.
    m_projectList->setAutoFillBackground(false);
    m_projectList->viewport()->setAutoFillBackground(false);
    column->addWidget(m_projectList);
    auto *add = new QHBoxLayout;
    add->setContentsMargins(rowInsetX, 6, rowInsetX, 6);
    add->addWidget(m_addButton);
    add->addStretch(1);
    column->addLayout(add);
    m_field->setPlaceholderText(u"프로젝트 이름"_s);
    MonoFieldStyle::plain(m_field, DesignFont::body(13));
    m_field->setTextMargins(rowInsetX - 2, 6, rowInsetX - 2, 6);
    // The filter sees Escape before the field does.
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
    const QMargins padding = m_hint->contentsMargins();
    // The room for the text is 200 - 18 - 18 = 164.
    m_hint->setText(DesignFont::leadingParts(
        m_hint->font(), hint(), separator(), columnWidth - padding.left() - padding.right()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_hint);

    connect(m_addButton, &QAbstractButton::clicked, this, &TaskSidebar::beginAddingProject);
    connect(m_field, &QLineEdit::returnPressed, this, &TaskSidebar::commitProject);
    const auto showProject = [this](const QModelIndex &index) {
        // The filter is read from the row when the signal comes, so the connection stays right as
        // projects come and go.
        if (index.isValid())
            m_env.appState->setTaskFilter(m_projects->at(index.row()).filter);
    };
    connect(m_projectList, &QAbstractItemView::clicked, this, showProject);
    // Brings in the keyboard's Enter. Where the platform also activates on a mouse click, both
    // signals arrive and set the same filter twice.
    connect(m_projectList, &QAbstractItemView::activated, this, showProject);
    connect(m_projectList, &QWidget::customContextMenuRequested, this, &TaskSidebar::openProjectMenu);
    const auto fitRows = [this] {
        const int rows = m_projects->rowCount();
        // Three rows of 29 with a gap of 1 give 3 * 30 = 90; with no projects the list takes no
        // height at all.
        m_projectList->setFixedHeight(rows * (TaskSidebarRow::rowHeight() + ProjectRowDelegate::rowGap));
    };
    connect(m_projects, &QAbstractItemModel::rowsInserted, this, fitRows);
    connect(m_projects, &QAbstractItemModel::rowsRemoved, this, fitRows);
    connect(m_projects, &QAbstractItemModel::modelReset, this, fitRows);
    // The connections act on later changes, so the height for the rows present now is set by hand.
    fitRows();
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
        // Asks isHidden() and not isVisible(), which would be false for every row as long as the
        // sidebar itself is not on screen.
        if (!row->isHidden())
            shown.append(row);
    }
    return shown;
}

void TaskSidebar::refresh()
{
    const QList<TaskSidebarModel::Item> &smart = m_model->smartItems();
    const TaskFilter shown = m_env.appState->taskFilter();
    // The pool grows and does not shrink; surplus rows are hidden below and used again when the
    // lists are more numerous.
    while (m_pool.size() < smart.size()) {
        auto *row = new TaskSidebarRow;
        // Reads the row's item at the click. A filter captured here would be wrong once the row is
        // reused for another list.
        connect(row, &QAbstractButton::clicked, this,
            [this, row] { m_env.appState->setTaskFilter(row->item().filter); });
        m_smartRows->addWidget(row);
        m_pool.append(row);
    }
    // A row beyond the lists keeps its old item while hidden, so `rows` leaves hidden rows out.
    for (qsizetype i = 0; i < m_pool.size(); ++i) {
        TaskSidebarRow *row = m_pool[i];
        if (i < smart.size())
            row->setItem(smart[i], smart[i].filter == shown);
        row->setVisible(i < smart.size());
    }
    // Called on each refresh, also when just the filter changed; `set` finds out for itself how
    // little there is to do.
    m_projects->set(m_model->projectItems(), shown);
}

void TaskSidebar::openProjectMenu(const QPoint &pos)
{
    const QModelIndex index = m_projectList->indexAt(pos);
    if (!index.isValid())
        return;
    // A copy, so that neither the fetch nor the menu depends on a reference into the row model.
    const TaskFilter filter = m_projects->at(index.row()).filter;
    // The item carries the project's id and not its record, so the record is fetched. If none
    // matches, no menu opens, and the first match ends the loop.
    for (TaskItem *project : m_env.context->fetch<TaskItem>(
             [&filter](const TaskItem &t) { return t.isProject() && t.uid() == filter.projectID; })) {
        auto *menu = new ProjectMenu(project, m_env, this);
        // popup() returns at once, so the menu lives on the heap and deletes itself when it
        // closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_projectList->viewport()->mapToGlobal(pos));
        break;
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
    // The text is taken before the field is cleared. The field closes whatever the name is, an
    // empty one included, and the name is passed on as typed.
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
        // Eats the key, so neither the field nor the widgets around it act on the same Escape.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TaskSidebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeScope::of(this).side);
}
