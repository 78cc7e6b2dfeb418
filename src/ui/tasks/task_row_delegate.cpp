/*
 * Draws the two kinds of row of a task list and fixes the height of each. `paint` reads the
 * index's roles and hands the row to the caption or the task painter; what is drawn comes from the
 * index, the option and the theme of the option's widget, as this code keeps no state of its own.
 * The heights and the check box rectangle are static, so code outside painting can use the same
 * geometry. In both kinds the bottom pixel line belongs to the hairline. A task row is filled from
 * both ends inward, and the title takes what remains.
 */
#include "ui/tasks/task_row_delegate.h"

#include "core/store/task_codes.h"
#include "core/store/task_item.h"
#include "ui/design/design_font.h"
#include "ui/design/dot.h"
#include "ui/design/kept_picture.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/priority_badge.h"
#include "ui/design/project_color.h"
#include "ui/design/row_background.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/tasks/task_list_model.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr int captionTop = 16;
constexpr int captionBottom = 6;
constexpr int dotSize = 6;
constexpr int minimumGap = 8;

QFont titleFont(bool selected)
{
    return DesignFont::body(13, selected ? QFont::Medium : QFont::Normal);
}

QFont metaFont()
{
    return DesignFont::mono(11);
}

Theme themeOf(const QStyleOptionViewItem &option)
{
    return ThemeScope::of(option.widget);
}

void paintHairline(QPainter &painter, const QRect &row, const Theme &theme)
{
    painter.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), theme.line);
}

} // namespace

int TaskRowDelegate::taskRowHeight()
{
    // Measured with the unselected title font whatever the row's state, so selecting a task, which
    // switches the title to the medium weight, cannot change the height.
    const int content = std::max(DesignFont::lineHeight(titleFont(false)), checkboxSize);
    // The last 1 is the hairline's: a line height of 17 gives 10 + 17 + 10 + 1 = 38.
    return insetY + content + insetY + 1;
}

int TaskRowDelegate::captionRowHeight()
{
    return captionTop + DesignFont::lineHeight(SectionLabel::font()) + captionBottom + 1;
}

QRect TaskRowDelegate::checkboxRect(const QRect &rowRect)
{
    // Centres the box above the hairline. In a row of 38 the content is 37 and the box starts (37
    // - 14) / 2 = 11 below the top, rounded down.
    const int content = rowRect.height() - 1;
    return {
        rowRect.left() + insetX, rowRect.top() + (content - checkboxSize) / 2, checkboxSize, checkboxSize};
}

QSize TaskRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int height
        = index.data(TaskListModel::isCaptionRole).toBool() ? captionRowHeight() : taskRowHeight();
    return {option.rect.width(), height};
}

void TaskRowDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The painter is handed in by the caller, so the hints, font and pen set for this row are
    // undone at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // A row that is neither a caption nor holds a task stays blank. paintTask dereferences its
    // task without a check and relies on this one.
    if (index.data(TaskListModel::isCaptionRole).toBool())
        paintCaption(*painter, option, index);
    else if (index.data(TaskListModel::taskRole).value<TaskItem *>())
        paintTask(*painter, option, index);
    painter->restore();
}

void TaskRowDelegate::paintCaption(
    QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Theme theme = themeOf(option);
    const QRect row = option.rect;
    const QRect text(row.left() + insetX, row.top() + captionTop, row.width() - 2 * insetX,
        DesignFont::lineHeight(SectionLabel::font()));
    painter.setFont(SectionLabel::font());
    painter.setPen(index.data(TaskListModel::dangerRole).toBool() ? theme.danger : theme.muted);
    DesignFont::drawLine(painter, text, index.data(TaskListModel::captionRole).toString().toUpper());
    paintHairline(painter, row, theme);
}

void TaskRowDelegate::paintTask(
    QPainter &painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Theme theme = themeOf(option);
    const QRect row = option.rect;
    const auto *task = index.data(TaskListModel::taskRole).value<TaskItem *>();
    const bool selected = index.data(TaskListModel::selectedRole).toBool();
    const bool done = index.data(TaskListModel::doneRole).toBool();
    const bool hovering = option.state.testFlag(QStyle::State_MouseOver);
    if (const std::optional<QColor> background = RowBackground::color(theme, selected, hovering))
        painter.fillRect(row.adjusted(0, 0, 0, -1), *background);

    const QRect box = checkboxRect(row);
    // The lambda draws at the origin, as the place is passed separately. The number list names the
    // states and colours the box is drawn with.
    KeptPicture::draw(painter, box.topLeft(), box.size(), u"task-check",
        {quint64(done), quint64(selected), theme.muted.rgba(), theme.text.rgba(), theme.bg.rgba()},
        [&](QPainter &p) {
            MonoCheckbox::paint(p, QRectF(QPointF(), box.size()), done ? 1 : 0, selected, theme);
        });

    const int content = row.height() - 1;
    // `right` is the first pixel not free for content, hence the + 1 on QRect::right(): a row 300
    // wide from 0 starts at 280. Each part drawn from here on moves it left by its width and a
    // gap.
    int right = row.right() + 1 - insetX;
    // Trailing mark: the priority badge, else the project's dot.
    const TaskPriority priority = task->priority();
    // A priority takes the place of the dot, so a task with both shows the badge alone.
    if (priority != TaskPriority::none) {
        const QSize badge = PriorityBadge::sizeFor(priority);
        right -= badge.width();
        KeptPicture::draw(painter, QPoint(right, row.top() + (content - badge.height()) / 2), badge,
            u"task-priority",
            {quint64(TaskCodes::code(priority)), theme.danger.rgba(), theme.muted.rgba(),
                quint64(qHash(PriorityBadge::textFont()))},
            [&](QPainter &p) { PriorityBadge::paint(p, QPoint(), priority, theme); });
        right -= spacing;
    } else if (const QVariant hex = index.data(TaskListModel::projectColorRole); hex.isValid()) {
        right -= dotSize;
        Dot::paint(painter, QRectF(right, row.top() + (content - dotSize) / 2.0, dotSize, dotSize),
            ProjectColors::display(hex.toString(), theme));
        right -= spacing;
    }

    const QString meta = index.data(TaskListModel::metaRole).toString();
    if (!meta.isEmpty()) {
        const QFont font = metaFont();
        const int width = DesignFont::textWidth(font, meta);
        painter.setFont(font);
        painter.setPen(index.data(TaskListModel::metaDangerRole).toBool() ? theme.danger : theme.muted);
        DesignFont::drawLine(painter, QRect(right - width, row.top(), width, content), meta);
        right -= width + minimumGap;
    }

    // With the row at 0 the box covers 20 to 33, so the title starts at 44.
    const int left = box.right() + 1 + spacing;
    QFont font = titleFont(selected);
    font.setStrikeOut(done);
    painter.setFont(font);
    painter.setPen(done ? theme.muted : theme.text);
    // If `right` has come down to 232, the title gets 232 - 44 = 188. In a row too narrow for its
    // marks the width stops at 0 instead of turning negative.
    const QRect title(left, row.top(), std::max(0, right - left), content);
    // A line break in the title becomes a space, as the row has room for one line.
    DesignFont::drawLine(painter, title, index.data(Qt::DisplayRole).toString().replace(u'\n', u' '));
    paintHairline(painter, row, theme);
}
