/*
 * Checks the badge's text, outline colour and height for three priorities, and that a task without
 * a priority leaves no gap in a row. The first test grabs standalone badges and compares a pixel
 * with the theme. The second lays a badge out between two fixed widgets and reads the position of
 * the right one.
 */
#include "ui/design/design_font.h"
#include "ui/design/priority_badge.h"
#include "ui/design/theme_scope.h"

#include <QHBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PriorityBadge, TextsAndColours)
{
    const Theme theme = Theme::make(false, AccentChoice::blue, SurfaceTheme::mono);
    const struct
    {
        TaskPriority priority;
        QString text;
        QColor color;
    } cases[] = {
        {TaskPriority::low, u"P3"_s, theme.muted},
        {TaskPriority::medium, u"P2"_s, theme.muted},
        {TaskPriority::high, u"P1"_s, theme.danger},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PriorityBadge::text(c.priority), c.text);
        PriorityBadge badge(c.priority);
        ThemeScope::set(&badge, theme);
        badge.resize(badge.sizeHint());
        const QImage image = badge.grab().toImage();
        // The outline, midway along the top edge.
        EXPECT_EQ(image.pixel(badge.width() / 2, 0), c.color.rgb());
        // The expected height comes from the font's own line height plus 2, so the check holds
        // whatever font metrics the machine has.
        EXPECT_EQ(badge.height(), DesignFont::lineHeight(DesignFont::mono(10)) + 2 * 1);
    }
}

TEST(PriorityBadge, NoPriorityTakesNoRoom)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *left = new QWidget;
    left->setFixedSize(20, 20);
    auto *badge = new PriorityBadge(TaskPriority::none);
    auto *right = new QWidget;
    right->setFixedSize(20, 20);
    layout->addWidget(left);
    layout->addWidget(badge);
    layout->addWidget(right);
    // The stretch takes the spare width, so the widgets stay packed at the left and their x values
    // are predictable.
    layout->addStretch();
    row.resize(300, 20);
    row.show();
    EXPECT_EQ(PriorityBadge::sizeFor(TaskPriority::none), QSize(0, 0));
    EXPECT_FALSE(badge->isVisible());
    // 20 for the left widget plus one spacing of 10. A badge that was visible but empty would
    // bring a second spacing and give 40.
    EXPECT_EQ(right->x(), 30);

    badge->setPriority(TaskPriority::high);
    // Lays the row out at once, since no event loop runs here to handle the pending layout
    // request.
    layout->activate();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(right->x(), 30 + badge->width() + 10);
}
