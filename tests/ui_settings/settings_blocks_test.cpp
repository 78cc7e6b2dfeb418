/*
 * Checks the small controls the settings panes are built from, apart from any pane: steppers,
 * segments, toggles, theme swatches, rows and groups. Pure functions such as stepping and
 * formatting are run over tables of values. Bound controls get a Defaults on a file in a temporary
 * directory, and values are followed both ways, from a click into the store and from a write to
 * the store back into the control. The last test reads the platform's texts and looks for words
 * that must not appear in them.
 */
#include "core/store/defaults.h"
#include "platform/api/platform_texts.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/surface_theme.h"
#include "ui/settings/mono_stepper.h"
#include "ui/settings/setting_binding.h"
#include "ui/settings/setting_blocks.h"
#include "ui/settings/theme_picker.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The ends of the qint64 range, used to show that a step near them stops there instead of
// overflowing.
constexpr qint64 most = std::numeric_limits<qint64>::max();
constexpr qint64 least = std::numeric_limits<qint64>::min();

} // namespace

TEST(MonoStepperTest, AStepStaysInTheRangeAndStopsAtTheIntegerLimits)
{
    // A step up is held by the upper bound and a step down by the lower one. So 118 up would be
    // 123 and stops at 120, and -40 down would be -45 and lands on 5, but -40 up gives -35, still
    // below the range. Near the integer limits the sum itself would overflow: most - 2 plus 5 has
    // to end at most.
    const struct
    {
        qint64 value, step, lower, upper;
        bool up;
        qint64 expected;
    } cases[] = {
        {5, 5, 5, 120, false, 5},
        {120, 5, 5, 120, true, 120},
        {118, 5, 5, 120, true, 120},
        {118, 5, 5, 120, false, 113},
        {200, 5, 5, 120, false, 195}, // outside the range: only the step brings it back
        {200, 5, 5, 120, true, 120},
        {-40, 5, 5, 120, true, -35},
        {-40, 5, 5, 120, false, 5},
        {60, 15, 15, 240, true, 75},
        {most - 2, 5, least, most, true, most},
        {least + 2, 5, least, most, false, least},
        {most, 1, 0, 23, false, most - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.up ? " up" : " down"));
        EXPECT_EQ(MonoStepper::stepped(c.value, c.step, c.lower, c.upper, c.up), c.expected);
    }
}

TEST(MonoStepperTest, FormatsShowMinutesAndHours)
{
    // Minutes turn into hours from 60 on, and a zero remainder is dropped: 90 is 1h 30m but 120 is
    // 2h. The largest qint64 stays in plain minutes. The hour format pads to two digits and does
    // not wrap at 24, so 45 gives 45:00.
    const struct
    {
        qint64 value;
        const char16_t *minutes;
        const char16_t *hour;
    } cases[] = {
        {0, u"0m", u"00:00"},
        {8, u"8m", u"08:00"},
        {45, u"45m", u"45:00"},
        {60, u"1h", u"60:00"},
        {90, u"1h 30m", u"90:00"},
        {120, u"2h", u"120:00"},
        {std::numeric_limits<qint64>::max(), u"9223372036854775807m", u"9223372036854775807:00"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StepperFormat::minutes(c.value), QString::fromUtf16(c.minutes));
        EXPECT_EQ(StepperFormat::hour(c.value), QString::fromUtf16(c.hour));
    }
}

TEST(MonoStepperTest, ClickingAnArrowWritesTheBoundAgainAtTheBound)
{
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(u"defaults.json"_s));
    MonoStepper stepper(5, 120, 5, StepperFormat::minutes);
    // Nothing is stored yet, so the 25m shown is the setting's default. The first click adds the
    // step of 5 and stores 30.
    SettingBinding::bind(&stepper, defaults, Settings::focusMinutes);
    EXPECT_EQ(stepper.text(), u"25m"_s);
    QTest::mouseClick(stepper.increaseButton(), Qt::LeftButton);
    EXPECT_EQ(defaults.stored(Settings::focusMinutes), 30);
    EXPECT_EQ(stepper.text(), u"30m"_s);
    defaults.set(Settings::focusMinutes, 120);
    EXPECT_EQ(stepper.text(), u"2h"_s) << "a value written elsewhere shows at once";
    QTest::mouseClick(stepper.increaseButton(), Qt::LeftButton);
    EXPECT_EQ(defaults.value(Settings::focusMinutes), 120);
    defaults.set(Settings::focusMinutes, 5);
    QTest::mouseClick(stepper.decreaseButton(), Qt::LeftButton);
    EXPECT_EQ(defaults.value(Settings::focusMinutes), 5);
    // The Up key takes the same step as the increase button, here from 5 to 10.
    QTest::keyClick(&stepper, Qt::Key_Up);
    EXPECT_EQ(defaults.value(Settings::focusMinutes), 10);
}

TEST(SettingBindingTest, ControlsShowTheStoredValueAndStoreTheirPick)
{
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(u"defaults.json"_s));
    MonoSegmented weekday({{qint64(1), u"일요일"_s}, {qint64(2), u"월요일"_s}});
    // The segments are laid out within the widget's size, so it gets its preferred size before a
    // click is aimed at a segment's centre.
    weekday.resize(weekday.sizeHint());
    SettingBinding::bind(&weekday, defaults, Settings::firstWeekday);
    EXPECT_EQ(weekday.selection(), QVariant(qint64(1)));
    // The pick is the item's value and not its index: the segment at index 1 holds 2.
    QTest::mouseClick(&weekday, Qt::LeftButton, {}, weekday.segmentRects().at(1).center());
    EXPECT_EQ(defaults.stored(Settings::firstWeekday), 2);
    defaults.set(Settings::firstWeekday, 3);
    EXPECT_EQ(weekday.selection(), QVariant(qint64(3))) << "a stored 3 selects no segment";
    // The unmatched 3 does not block the control, and a click on the first segment stores its
    // value, 1.
    QTest::mouseClick(&weekday, Qt::LeftButton, {}, weekday.segmentRects().at(0).center());
    EXPECT_EQ(defaults.stored(Settings::firstWeekday), 1);

    MonoToggle toggle;
    SettingBinding::bind(&toggle, defaults, Settings::showMenuBarExtra);
    EXPECT_TRUE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(defaults.stored(Settings::showMenuBarExtra), false);
    // A write from outside has to reach the toggle without a click, as it did for the segments.
    defaults.set(Settings::showMenuBarExtra, true);
    EXPECT_TRUE(toggle.isChecked());
}

TEST(ThemePickerTest, ClickingASwatchPicksItsPaletteAndOnlyAnExactCodeIsMarked)
{
    ThemePicker picker;
    picker.resize(583, 300);
    picker.show();
    ASSERT_EQ(picker.swatches().size(), allSurfaceThemes().size());
    // Collects the codes in the order of the clicks, so a missing, doubled or swapped signal makes
    // the comparison fail.
    QList<qint64> picked;
    QObject::connect(&picker, &ThemePicker::picked, &picker, [&](qint64 code) { picked << code; });
    QTest::mouseClick(picker.swatches().at(3), Qt::LeftButton);
    QTest::mouseClick(picker.swatches().at(9), Qt::LeftButton);
    EXPECT_EQ(picked, (QList<qint64>{3, 9}));
    EXPECT_EQ(picker.swatches().at(3)->accessibleName(), u"블랙"_s);

    // Ten 72-pixel swatches 10 apart wrap into two lines in a 583-pixel column.
    const int firstTop = picker.swatches().first()->geometry().top();
    // Seven swatches need 7 * 72 + 6 * 10 = 564 pixels and fit into 583; an eighth would need 646.
    // So index 6 still sits on the first line and the last swatch on a lower one.
    EXPECT_GT(picker.swatches().last()->geometry().top(), firstTop);
    EXPECT_EQ(picker.swatches().at(6)->geometry().top(), firstTop);
    // QRect::right() is left + width - 1, hence the extra 1: a swatch from 0 with width 72 ends at
    // 71, the next starts at 82, and 82 - 71 - 1 is 10.
    EXPECT_EQ(
        picker.swatches().at(1)->geometry().left() - picker.swatches().at(0)->geometry().right() - 1, 10);
}

TEST(SettingBlocksTest, RowsAndGroupsHoldTheirControls)
{
    SettingGroup group(u"Time grid"_s);
    auto *control = new MonoToggle;
    auto *row = new SettingRow(u"캡션"_s, {}, control);
    group.add(row);
    // A row may have no control at all; control() then gives null, which callers have to expect.
    auto *info = new SettingRow(u"안내"_s, u"도움말"_s, nullptr);
    group.add(info);
    EXPECT_EQ(row->control(), control);
    // The row becomes the toggle's parent, so under Qt's ownership the toggle is deleted along
    // with its row.
    EXPECT_EQ(control->parentWidget(), row);
    EXPECT_EQ(info->control(), nullptr);
    EXPECT_EQ(group.title(), u"Time grid"_s);
}

TEST(PlatformTextsTest, NoTextNamesTheVendorsSystem)
{
    const QString texts[] = {PlatformTexts::versionPlatforms(), PlatformTexts::appearanceHelp(),
        PlatformTexts::trayWindowHelp(), PlatformTexts::signUpHelp(), PlatformTexts::thinPenCheck()};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(text.isEmpty());
        // The search respects case, so Mac does not cover macOS and both are listed. The blank
        // after the Korean word keeps it from matching longer words that begin with the same
        // syllable.
        for (const char16_t *word : {u"Mac", u"macOS", u"맥 ", u"시스템 설정"})
            EXPECT_FALSE(text.contains(QString::fromUtf16(word)));
    }
    EXPECT_EQ(PlatformTexts::versionPlatforms(), u" · Linux / iPadOS / iOS"_s);
    EXPECT_EQ(PlatformTexts::thinPenCheck(), u"리눅스 가는 펜: 배율로 줄이기"_s);
}
