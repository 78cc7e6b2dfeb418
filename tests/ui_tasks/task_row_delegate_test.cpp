/*
 * Paints one task row through the delegate into an image and compares its check box and priority
 * badge, pixel by pixel, with the same marks painted directly by their own classes. One task,
 * model item, host widget and delegate serve the cases in turn, so state left behind by one case
 * meets the next. The theme reaches the delegate through the host widget, the priority through the
 * task pointer held in the model, and the done and selected flags through their own roles.
 */
#include "core/store/task_item.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/priority_badge.h"
#include "ui/design/row_background.h"
#include "ui/design/theme_scope.h"
#include "ui/tasks/task_list_model.h"
#include "ui/tasks/task_row_delegate.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

constexpr int rowWidth = 420;

QImage blank(const QSize &size, const QColor &color)
{
    // A new QImage has uninitialised pixels, so it must be filled before it is painted on or
    // compared.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// The largest difference of one colour channel between the two images inside `area`.
int largestDifference(const QImage &a, const QImage &b, const QRect &area)
{
    int largest = 0;
    // The area must lie inside both images, because pixel() has no valid result outside them.
    // QRect's bottom() and right() are the last row and column inside it, hence <=: a row of width
    // 420 from x = 0 has right() 419. An empty area gives 0.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

} // namespace

// A row's check box and priority badge look as they do drawn on their own, whatever was drawn
// before them: another state, another priority, the other theme.
TEST(TaskRowDelegate, MarksFollowTheRowAndTheTheme)
{
    const Theme light = Theme::make(false, AccentChoice::blue, SurfaceTheme::mono);
    const Theme dark = Theme::make(true, AccentChoice::blue, SurfaceTheme::mono);
    TaskItem task(u"보고서 제출"_s, {}, TaskPriority::none, false, madeAt);
    QWidget host;
    QStandardItemModel model(1, 1);
    const QModelIndex index = model.index(0, 0);
    model.setData(index, false, TaskListModel::isCaptionRole);
    model.setData(index, QVariant::fromValue(&task), TaskListModel::taskRole);
    model.setData(index, task.title(), Qt::DisplayRole);
    TaskRowDelegate delegate;
    const QRect row(0, 0, rowWidth, TaskRowDelegate::taskRowHeight());
    const struct
    {
        const char *what;
        bool dark, done, selected;
        TaskPriority priority;
    } cases[] = {
        {"open, light", false, false, false, TaskPriority::none},
        {"done", false, true, false, TaskPriority::high},
        {"done and selected", false, true, true, TaskPriority::low},
        {"open, dark", true, false, false, TaskPriority::high},
        {"done, dark", true, true, false, TaskPriority::medium},
        {"selected, dark", true, false, true, TaskPriority::high},
        {"open, light again", false, false, false, TaskPriority::high},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Theme theme = c.dark ? dark : light;
        ThemeScope::set(&host, theme);
        task.setPriority(c.priority);
        model.setData(index, c.done, TaskListModel::doneRole);
        model.setData(index, c.selected, TaskListModel::selectedRole);
        const QColor background = RowBackground::color(theme, c.selected, false).value_or(theme.bg);

        // Starts from the theme's background, not the row's own, so where RowBackground gives a
        // colour the delegate has to fill it in itself for the pixels around the marks to match.
        QImage drawn = blank(row.size(), theme.bg);
        {
            QPainter p(&drawn);
            QStyleOptionViewItem option;
            option.rect = row;
            option.widget = &host;
            delegate.paint(&p, option, index);
        }
        QImage expected = blank(row.size(), background);
        const QRect box = TaskRowDelegate::checkboxRect(row);
        const QSize badge = PriorityBadge::sizeFor(c.priority);
        // right() + 1 is the row's outer edge, 420 here, from which the inset and the badge's
        // width are taken. One pixel of the height is left out before the badge is centred, and
        // the integer division rounds down.
        const QPoint badgeAt(row.right() + 1 - TaskRowDelegate::insetX - badge.width(),
            (row.height() - 1 - badge.height()) / 2);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            MonoCheckbox::paint(p, box, c.done ? 1 : 0, c.selected, theme);
            PriorityBadge::paint(p, badgeAt, c.priority, theme);
        }
        EXPECT_LE(largestDifference(drawn, expected, box), 2) << "the check box";
        if (c.priority != TaskPriority::none) {
            EXPECT_LE(largestDifference(drawn, expected, QRect(badgeAt, badge)), 2) << "the badge";
        }
    }
}
