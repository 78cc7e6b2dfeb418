/*
 * Covers the checkbox's measurements, its refusal to tick itself, and its painted colours. A click
 * only emits clicked(); the tick changes when the owner calls setChecked().
 */
#include "ui/design/mono_checkbox.h"
#include "ui/design/theme_scope.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(MonoCheckbox, CornerAndTickSizesFollowTheBox)
{
    // The radius steps from 2 to 3 between a side of 13 and one of 14, while the tick scales
    // smoothly: 18 × 0.6 = 10.8.
    EXPECT_EQ(MonoCheckbox::cornerRadius(13), 2);
    EXPECT_EQ(MonoCheckbox::cornerRadius(14), 3);
    EXPECT_DOUBLE_EQ(MonoCheckbox::checkmarkSize(18), 18 * 0.6);
    EXPECT_EQ(MonoCheckbox(18).sizeHint(), QSize(18, 18));
}

TEST(MonoCheckbox, ClicksAskTheOwnerInsteadOfTicking)
{
    MonoCheckbox box(16);
    box.show();
    QSignalSpy clicked(&box, &QAbstractButton::clicked);
    QTest::mouseClick(&box, Qt::LeftButton);
    box.setFocus();
    // Space counts as a click too, so together with the mouse the spy sees two signals and the box
    // is still unticked.
    QTest::keyClick(&box, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_FALSE(box.isChecked());

    box.setChecked(true);
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_TRUE(box.isChecked());
}

TEST(MonoCheckbox, TickedBoxesAreFilledWithMuted)
{
    const Theme theme = Theme::make(true, AccentChoice::blue, SurfaceTheme::slate);
    MonoCheckbox box(16);
    ThemeScope::set(&box, theme);
    // Without a filled background the inside of an empty box would not show theme.bg in the grab.
    box.setAutoFillBackground(true);

    const QImage empty = box.grab().toImage();
    EXPECT_EQ(empty.pixel(8, 0), theme.muted.rgb()); // the outline
    EXPECT_EQ(empty.pixel(3, 3), theme.bg.rgb());

    box.setChecked(true); // not shown, so no animation
    const QImage ticked = box.grab().toImage();
    // The pixel at (3, 3) lies inside the box but clear of the tick, so it shows the plate.
    EXPECT_EQ(ticked.pixel(3, 3), theme.muted.rgb());
    EXPECT_EQ(ticked.pixel(8, 0), theme.muted.rgb());
}
