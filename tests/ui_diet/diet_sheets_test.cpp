/*
 * Drives the meal editor, the weight sheet and the goal setup with key and mouse events and checks
 * both what they show and what reaches the store. Some tests put one sheet on show by itself
 * through the fixture, where a sheet can only ask to be closed; others build a DietScreen, whose
 * dialog holds the sheet as a child and really closes. Both kinds share the fixture's model
 * context and its clock, so expected dates, meals and limits follow from the time set there.
 * Records a test starts from are stored before its screen is built, and sync pulls are played by
 * applying records to the same context.
 */
#include "core/diet/diet.h"
#include "core/store/dates.h"
#include "core/store/diet_profile.h"
#include "core/store/uuid_text.h"
#include "core/sync/sync_mapper.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/number_field.h"
#include "ui/design/sheet_frame.h"
#include "ui/design/tone_label.h"
#include "ui/diet/analysis_overlay.h"
#include "ui/diet/diet_fields.h"
#include "ui/diet/diet_intro.h"
#include "ui/diet/diet_screen.h"
#include "ui/diet/diet_setup_sheet.h"
#include "ui/diet/meal_editor_sheet.h"
#include "ui/diet/meal_row.h"
#include "ui/diet/meal_thumb.h"
#include "ui/diet/meals_card.h"
#include "ui/diet/weekday_chips.h"
#include "ui/diet/weight_card.h"
#include "ui/diet/weight_entry_sheet.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

// Holds at most one sheet shown by itself. Tests that go through DietScreen leave m_sheet empty
// and find their sheet inside the dialog that the screen returns.
class DietSheetsTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The hour matters as well as the day: 12:10 is why a new meal starts as lunch. The photo
        // test moves the clock to 19:05 to get dinner.
        ShellFixture::SetUp();
        // Wednesday 14 January 2026.
        m_clock.setNow(Dates::make(2026, 1, 14, 12, 10));
    }
    // Takes ownership of the sheet and returns a reference that is good only until the next call,
    // because storing a new sheet destroys the one before it. A test that opens two sheets in turn
    // must not touch the first reference after the second call.
    template <class Sheet> Sheet &shown(std::unique_ptr<Sheet> sheet)
    {
        m_sheet = std::move(sheet);
        m_themes.install(m_sheet.get());
        m_sheet->show();
        // An EXPECT rather than an ASSERT, since GoogleTest's fatal checks can only be used in
        // functions that return void. A sheet that is never exposed is reported, but the test
        // still runs on with it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_sheet.get()));
        // The cast holds because m_sheet was filled from a unique_ptr to this very Sheet type a
        // few lines above.
        return static_cast<Sheet &>(*m_sheet);
    }
    MealEditorSheet &mealEditor(const MealDraft &draft)
    {
        return shown(std::make_unique<MealEditorSheet>(*m_context, m_defaults, m_clock, draft));
    }
    // With no profile the sheet makes a first goal and has no delete button; with one it edits
    // that stored goal. The two cases also differ in their title.
    DietSetupSheet &setup(DietProfile *existing = nullptr)
    {
        return shown(std::make_unique<DietSetupSheet>(*m_context, m_defaults, m_clock, existing));
    }
    // Replaces what a field shows by typing, a key press per character (full-width digits too).
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // Selecting everything and pressing Backspace empties the field first, so the sheet also
        // passes through the empty state before the new text arrives.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        for (const QChar c : text) {
            // The event carries the character as its text with an unknown key code, so Hangul and
            // full-width digits go in without any keyboard layout. Going through key handling
            // keeps the field's validation and its edit signals in play, which setText would
            // partly bypass.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            // Sent straight to the field, so this helper does not depend on the window being
            // active. Tests about keyboard focus send to the focus widget instead.
            QCoreApplication::sendEvent(field, &press);
        }
    }
    // What a sync pull does with a tombstone from another device: apply it, then save.
    void pullDeletion(const QString &type, const QUuid &uid)
    {
        // The deletion is dated a minute after the clock, which makes it newer than records the
        // tests stamp with the current time.
        const SyncRecord tombstone{.type = type,
            .id = UuidText::format(uid),
            .updatedAt = double(m_clock.now().addSecs(60).toMSecsSinceEpoch()),
            .deleted = true,
            .data = std::nullopt,
            .seq = std::nullopt};
        // One applied change is expected for the one record. A failing ASSERT leaves only this
        // helper, not the calling test, so the test's later checks still run and may fail as well.
        ASSERT_EQ(SyncMapper::apply({tombstone}, *m_context, m_reminders).size(), 1);
        ASSERT_TRUE(m_context->save());
    }
    // A stored goal from 5 January to 30 March, so that the tab shows its dashboard.
    void storeGoal()
    {
        // The profile gets the fixed Diet::profileID, the same uid that a goal made in the setup
        // sheet is expected to have. Callers store it before they build the DietScreen.
        auto profile = std::make_unique<DietProfile>(m_clock.now());
        profile->setUid(Diet::profileID);
        profile->setStartDate(Dates::make(2026, 1, 5));
        profile->setEndDate(Dates::make(2026, 3, 30));
        m_context->insert(std::move(profile));
        m_context->save();
    }
    // Meals and weights are both DietLog records, so the kind has to be filtered out of one common
    // fetch.
    QList<DietLog *> logs(DietLog::Kind kind) const
    {
        return m_context->fetch<DietLog>([kind](const DietLog &l) { return l.kind() == kind; });
    }

    // As a member of the derived class it is destroyed before the inherited context, defaults and
    // clock that the sheets are built on.
    std::unique_ptr<QWidget> m_sheet;
};

// Walks one editor through both ways of giving calories: the meal's own figure, and the sum of its
// items, which replaces that figure as long as there is at least one item. Saving is possible only
// while the figure in force is above zero.
TEST_F(DietSheetsTest, MealEditorSavesOnlyAMealWithCalories)
{
    MealEditorSheet &sheet = mealEditor(MealDraft::make(m_clock.now()));
    EXPECT_EQ(sheet.titleLabel()->text(), u"식사 기록"_s);
    EXPECT_FALSE(sheet.deleteButton()->isVisible()) << "a new meal has nothing to delete";
    EXPECT_FALSE(sheet.aiBadge()->isVisible());
    EXPECT_FALSE(sheet.thumb()->isVisible()) << "no photo, no thumbnail";
    EXPECT_EQ(sheet.mealPicker()->selection().toInt(), static_cast<int>(DietLog::Meal::lunch));
    EXPECT_EQ(sheet.datePicker()->date(), QDate(2026, 1, 14));
    EXPECT_EQ(sheet.datePicker()->time(), QTime(12, 10));
    EXPECT_TRUE(sheet.calorieRow()->isVisible());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());

    // One kcal is the smallest whole figure that can be saved; the untouched sheet just above had
    // its save button disabled.
    type(sheet.calorieField(), u"1"_s);
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    EXPECT_EQ(sheet.totalLabel()->text(), u"1 kcal"_s);

    // The new item has no calories yet, so the total drops from 1 to 0 and saving is blocked
    // again. The meal's own 1 kcal is only hidden, as the check after the removal shows.
    QTest::mouseClick(sheet.addButton(), Qt::LeftButton);
    ASSERT_EQ(sheet.itemFields().size(), 1);
    EXPECT_FALSE(sheet.calorieRow()->isVisible()) << "the items' sum takes over";
    EXPECT_EQ(sheet.totalLabel()->text(), u"0 kcal"_s);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());

    type(sheet.itemFields().first().kcal, u"-30"_s);
    EXPECT_EQ(sheet.totalLabel()->text(), u"-30 kcal"_s);
    EXPECT_FALSE(sheet.saveButton()->isEnabled()) << "a negative total cannot be saved";
    // Seven full-width nines read as 9999999, which is cut to the upper bound of 100000. It covers
    // both the digit conversion and the bound in one entry.
    type(sheet.itemFields().first().kcal, u"９９９９９９９"_s);
    EXPECT_EQ(sheet.totalLabel()->text(), u"100000 kcal"_s) << "typed kcal stays within bounds";

    // The fields are fetched again for each step, because adding and removing items changes the
    // list.
    QTest::mouseClick(sheet.itemFields().first().remove, Qt::LeftButton);
    EXPECT_TRUE(sheet.itemFields().isEmpty());
    EXPECT_TRUE(sheet.calorieRow()->isVisible());
    EXPECT_EQ(sheet.calorieField()->text(), u"1"_s) << "the meal's own figure comes back";
    EXPECT_TRUE(sheet.saveButton()->isEnabled());

    // Frequent foods fill the title only while it is empty.
    sheet.addCommonFood(2);
    // The second food must not overwrite the title. Index 2 gives 김밥 and index 3 gives 라면, so the
    // title stays 김밥 while the items add up to 950 kcal.
    sheet.addCommonFood(3);
    ASSERT_EQ(sheet.itemFields().size(), 2);
    EXPECT_EQ(sheet.titleField()->text(), u"김밥"_s);
    EXPECT_EQ(sheet.itemFields()[1].name->text(), u"라면"_s);
    EXPECT_EQ(sheet.itemFields()[1].amount->text(), u"1봉"_s);
    EXPECT_EQ(sheet.totalLabel()->text(), u"950 kcal"_s);
    ASSERT_FALSE(sheet.commonFoodsMenu()->actions().isEmpty());
    EXPECT_EQ(sheet.commonFoodsMenu()->actions().first()->text(), u"공깃밥 · 1공기 210g · 300kcal"_s);
    sheet.commonFoodsMenu()->actions().at(9)->trigger();
    EXPECT_EQ(sheet.itemFields().last().name->text(), u"삼겹살"_s) << "an entry appends its food";

    // The spy has to exist before the click, or the signal would be missed. With no screen around
    // it, the sheet stays on show after asking to be closed.
    QSignalSpy closed(&sheet, &MealEditorSheet::closeRequested);
    QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    const QList<DietLog *> meals = logs(DietLog::Kind::meal);
    ASSERT_EQ(meals.size(), 1);
    EXPECT_EQ(meals.first()->title(), u"김밥"_s);
    // The saved figure is the sum of the three items: 950 for the first two and 660 for the 삼겹살
    // added from the menu.
    EXPECT_EQ(meals.first()->kcal(), 1610);
}

// Checks that pressing the add button from the keyboard moves the focus into the new row, so that
// a user can go on typing without the mouse.
TEST_F(DietSheetsTest, AFoodAddedFromTheKeyboardTakesWhatIsTypedNext)
{
    MealEditorSheet &sheet = mealEditor(MealDraft::make(m_clock.now()));
    QApplication::setActiveWindow(&sheet);
    // QApplication::focusWidget() reports a widget only while one of the application's windows is
    // active, so the focus checks below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // The second round is the telling one: with a row already present, the focus must go to the
    // newest row and not back to the first.
    for (int food = 1; food <= 2; ++food) {
        SCOPED_TRACE(food);
        sheet.addButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(sheet.addButton(), Qt::Key_Space);
        ASSERT_EQ(sheet.itemFields().size(), food);
        QLineEdit *name = sheet.itemFields().last().name;
        ASSERT_EQ(QApplication::focusWidget(), name) << "the new food's name has the keyboard";
        for (const QChar c : u"김밥"_s) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            // Sent to whichever widget has the focus and not to name, so the text check below
            // shows where typing really lands.
            QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        EXPECT_EQ(name->text(), u"김밥"_s);
    }
    EXPECT_EQ(sheet.itemFields().first().name->text(), u"김밥"_s) << "the earlier food keeps its name";
}

TEST_F(DietSheetsTest, MealEditorChangesOrDeletesAStoredMeal)
{
    auto log = std::make_unique<DietLog>(DietLog::Kind::meal, Dates::make(2026, 1, 14, 8, 0), m_clock.now());
    // The title and the comment contain markup so that the plain-text check below has a meaning: a
    // label left to detect rich text could render the tags instead of showing them.
    log->setTitle(u"<b>토스트</b>"_s);
    log->setKcal(320);
    log->setSource(u"ai"_s);
    log->setComment(u"<img src=x>"_s);
    DietLog *stored = m_context->insert(std::move(log));
    m_context->save();

    {
        MealEditorSheet &sheet = mealEditor(MealDraft::from(*stored));
        EXPECT_EQ(sheet.titleLabel()->text(), u"식사 수정"_s);
        EXPECT_TRUE(sheet.aiBadge()->isVisible());
        EXPECT_FALSE(sheet.rangeLabel()->isVisible()) << "a stored meal keeps no range";
        EXPECT_EQ(sheet.commentLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(sheet.calorieField()->text(), u"320"_s);
        type(sheet.titleField(), u"버터 토스트"_s);
        // The sheet edits a draft taken from the stored meal, so the title typed above lives only
        // in the sheet and is dropped by cancel.
        QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(stored->title(), u"<b>토스트</b>"_s) << "cancel writes nothing";
    }
    // Replaces and destroys the cancelled editor, and starts from a new draft of the unchanged
    // meal.
    MealEditorSheet &sheet = mealEditor(MealDraft::from(*stored));
    ASSERT_TRUE(sheet.deleteButton()->isVisible());
    QSignalSpy closed(&sheet, &MealEditorSheet::closeRequested);
    QTest::mouseClick(sheet.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(logs(DietLog::Kind::meal).isEmpty());
}

// Follows the value through rounding, stepping, unreadable text and full-width digits, and checks
// where saving becomes possible.
TEST_F(DietSheetsTest, WeightSheetStepsTypesAndSaves)
{
    HealthSync health;
    auto &sheet = shown(std::make_unique<WeightEntrySheet>(*m_context, m_defaults, m_clock, 72.35, health));
    // The field works with one decimal place, so the 72.35 passed in is shown as 72.4.
    EXPECT_EQ(sheet.field()->text(), u"72.4"_s);
    EXPECT_FALSE(sheet.copyButton()->isVisible()) << "no health value on the desktop";
    EXPECT_EQ(sheet.datePicker()->maximumDateTime(), m_clock.now()) << "not in the future";
    EXPECT_EQ(sheet.datePicker()->time(), QTime(12, 10)) << "on the wall clock";

    // 20 can still be saved, and one press of minus, a step of 0.1, gives 19.9, which cannot. The
    // field itself accepts the lower value; only the save button refuses it.
    type(sheet.field(), u"20"_s);
    EXPECT_TRUE(sheet.saveButton()->isEnabled());
    QTest::mouseClick(sheet.minusButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.field()->text(), u"19.9"_s);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // The value stays at the last number that could be read, the 19.9 from the step above,
    // although the field now shows other text.
    type(sheet.field(), u"kg"_s);
    EXPECT_DOUBLE_EQ(sheet.value(), 19.9) << "text that is no number leaves the value";
    type(sheet.field(), u"７１.５"_s);
    EXPECT_DOUBLE_EQ(sheet.value(), 71.5);
    QTest::mouseClick(sheet.plusButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(sheet.value(), 71.6);

    QSignalSpy closed(&sheet, &WeightEntrySheet::closeRequested);
    QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    const QList<DietLog *> weights = logs(DietLog::Kind::weight);
    ASSERT_EQ(weights.size(), 1);
    EXPECT_DOUBLE_EQ(weights.first()->weight(), 71.6);
    EXPECT_EQ(weights.first()->date(), m_clock.now());
}

TEST_F(DietSheetsTest, WeightSheetCopiesADifferentMeasuredWeight)
{
    HealthSync health;
    const QDateTime measured = Dates::make(2026, 1, 13, 7, 0);
    // 72.36 rounds to 72.4, which differs from the 72.3 the sheet opens with, so the copy button
    // is offered. Without such a measured weight it stays hidden, as in the test before.
    health.setLatestWeight(HealthSync::Weight{72.36, measured});
    auto &sheet = shown(std::make_unique<WeightEntrySheet>(*m_context, m_defaults, m_clock, 72.3, health));
    ASSERT_TRUE(sheet.copyButton()->isVisible());
    EXPECT_EQ(sheet.copyButton()->text(), u"건강 앱 값 쓰기 · 72.4kg (1/13 (화))"_s);
    QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(sheet.value(), 72.4);
    EXPECT_EQ(sheet.datePicker()->dateTime(), measured);
    // The comparison must use the rounded figure: 72.4 in the sheet is still not equal to the raw
    // 72.36, yet the button goes away. The date was copied along with the weight.
    EXPECT_FALSE(sheet.copyButton()->isVisible()) << "nothing differs any more";
}

// Covers a first goal from its default values to the stored profile, changing one part of the form
// at a time and watching the save button, the preview and the suggestion follow.
TEST_F(DietSheetsTest, SetupSheetFollowsTheForm)
{
    DietSetupSheet &sheet = setup();
    EXPECT_EQ(sheet.titleLabel()->text(), u"다이어트 목표 정하기"_s);
    EXPECT_FALSE(sheet.deleteButton()->isVisible());
    EXPECT_EQ(sheet.heightField()->text(), u"170"_s);
    EXPECT_EQ(sheet.birthYearField()->text(), u"1990"_s);
    EXPECT_EQ(sheet.timePicker()->time(), QTime(19, 0));
    EXPECT_EQ(sheet.endPicker()->minimumDate(), QDate(2026, 1, 21)) << "a week after the start";
    EXPECT_EQ(DietFields::selected(sheet.workoutPicker()), Diet::Workout::gym);
    EXPECT_EQ(sheet.workoutPicker()->itemText(1), u"걷기"_s) << "gym first, then walk";
    QList<int> shownDays;
    for (const auto &[weekday, picker] : sheet.dayPickers())
        shownDays.append(weekday);
    // Weekdays count from Sunday as 1, which the saved value at the end confirms, so these are
    // Monday, Wednesday, Friday and Saturday. They match the four workouts a week in the headline
    // below.
    EXPECT_EQ(shownDays, (QList<int>{2, 4, 6, 7}));
    EXPECT_TRUE(sheet.previewHeadline()->text().endsWith(u" · 주 4번 운동"_s));
    EXPECT_TRUE(sheet.saveButton()->isEnabled());

    // The lower limit for the height lies between these two entries: 99.9 blocks saving, and 100,
    // typed in full-width digits, allows it.
    type(sheet.heightField(), u"99.9"_s);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    type(sheet.heightField(), u"１００"_s);
    EXPECT_TRUE(sheet.saveButton()->isEnabled());

    // Every chip off hides the per-day block and blocks saving.
    for (WeekdayChip *chip : sheet.chips()->chips()) {
        // A click toggles a chip, so only those already chosen may be clicked; clicking the rest
        // would switch them on.
        if (chip->isChosen())
            QTest::mouseClick(chip, Qt::LeftButton);
    }
    EXPECT_FALSE(sheet.perDayBlock()->isVisible());
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // The row of chips ends with Sunday although Sunday has the lowest weekday number, so a chip's
    // position must not be taken for its number.
    QTest::mouseClick(sheet.chips()->chips().last(), Qt::LeftButton); // Sunday
    EXPECT_TRUE(sheet.perDayBlock()->isVisible());
    EXPECT_EQ(sheet.dayPickers().size(), 1);
    EXPECT_TRUE(sheet.previewHeadline()->text().endsWith(u" · 주 1번 운동"_s));

    // A goal too far for the time offers a longer plan, and taking it moves the end date.
    type(sheet.goalField(), u"55"_s);
    EXPECT_FALSE(sheet.previewWarnings().isEmpty());
    ASSERT_TRUE(sheet.suggestButton()->isVisible());
    EXPECT_EQ(sheet.suggestButton()->text(), u"권장 기간으로 바꾸기 (8월 12일 (수)까지)"_s);
    QTest::mouseClick(sheet.suggestButton(), Qt::LeftButton);
    // The form starts at 70 kg and 14 January. Down to 55 kg is 15 kg, and 12 August is 30 weeks
    // on, which comes to 0.5 kg a week. The default end on 8 April would leave only 12 weeks.
    EXPECT_EQ(sheet.endPicker()->date(), QDate(2026, 8, 12));
    EXPECT_FALSE(sheet.suggestButton()->isVisible());

    QSignalSpy closed(&sheet, &DietSetupSheet::closeRequested);
    QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    const QList<DietProfile *> profiles = m_context->fetch<DietProfile>();
    ASSERT_EQ(profiles.size(), 1);
    // Only the Sunday chip was switched back on, so the stored list is just the number 1.
    EXPECT_EQ(profiles.first()->workoutDays(), QList<int>{1});
    EXPECT_EQ(profiles.first()->endDate(), Dates::make(2026, 8, 12));
    EXPECT_DOUBLE_EQ(profiles.first()->goalWeight(), 55);
}

// The first press on delete only changes the button's text into a question, and the second one
// deletes. That armed state belongs to the sheet and must not outlive it.
TEST_F(DietSheetsTest, SetupSheetDeletesOnTheSecondPress)
{
    // Saves the form's default values with no existing profile, which creates the goal and also
    // records the starting weight as a log. The last check of the test relies on that log.
    DietSetupForm::make(m_clock.now()).save(*m_context, m_defaults, nullptr, m_clock.now());
    DietProfile *profile = m_context->fetch<DietProfile>().first();
    {
        DietSetupSheet &sheet = setup(profile);
        EXPECT_EQ(sheet.titleLabel()->text(), u"목표 수정"_s);
        ASSERT_TRUE(sheet.deleteButton()->isVisible());
        EXPECT_EQ(sheet.deleteButton()->text(), u"목표 지우기"_s);
        QTest::mouseClick(sheet.deleteButton(), Qt::LeftButton);
        EXPECT_EQ(sheet.deleteButton()->text(), u"정말 지울까요?"_s);
        // Leaving after the first press must keep the goal, even though the question was already
        // showing.
        QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(m_context->fetch<DietProfile>().size(), 1);
    }
    DietSetupSheet &sheet = setup(profile);
    EXPECT_EQ(sheet.deleteButton()->text(), u"목표 지우기"_s) << "a new sheet asks again";
    EXPECT_EQ(sheet.startPicker()->date(), QDate(2026, 1, 14)) << "the stored day on the wall clock";
    EXPECT_EQ(sheet.endPicker()->date(), QDate(2026, 4, 8));
    QSignalSpy closed(&sheet, &DietSetupSheet::closeRequested);
    QTest::mouseClick(sheet.deleteButton(), Qt::LeftButton);
    // Zero here and one after the next press pin down that the first press neither deletes nor
    // closes.
    EXPECT_EQ(closed.size(), 0);
    QTest::mouseClick(sheet.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(m_context->fetch<DietProfile>().isEmpty());
    EXPECT_EQ(logs(DietLog::Kind::weight).size(), 1) << "the first weight stays";
}

// Goes through the tab itself, from the intro without a goal to the dashboard, and checks that
// opening another sheet replaces the one on show.
TEST_F(DietSheetsTest, TabOpensOneSheetAtATime)
{
    m_context->save();
    DietScreen screen(m_environment);
    screen.resize(900, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    screen.intro()->setupButton()->click();
    ASSERT_TRUE(screen.sheet());
    // The screen returns the dialog around the sheet, so the sheet's own type has to be looked up
    // among its children.
    const auto *setupSheet = screen.sheet()->findChild<DietSetupSheet *>();
    ASSERT_TRUE(setupSheet);
    setupSheet->saveButton()->click();
    // A closed sheet may be gone or merely hidden, and either counts. The sheet is asked for again
    // at each poll, so no pointer to a deleted dialog is kept.
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.sheet() || !screen.sheet()->isVisible(); }));
    ASSERT_TRUE(screen.profile());
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return screen.weightCard()->isVisible(); }));

    // Sheets are window-modal: the tab's buttons are pressed directly.
    screen.weightCard()->recordButton()->click();
    ASSERT_TRUE(screen.sheet());
    const auto *weightSheet = screen.sheet()->findChild<WeightEntrySheet *>();
    ASSERT_TRUE(weightSheet);
    EXPECT_DOUBLE_EQ(weightSheet->value(), 70) << "the current weight of the new goal";

    // Pressed while the weight sheet is still open. click() calls the button directly, whereas a
    // simulated mouse event could be held back by the modal dialog.
    screen.mealsCard()->manualButton()->click();
    ASSERT_TRUE(screen.sheet());
    EXPECT_TRUE(screen.sheet()->findChild<MealEditorSheet *>())
        << "the meal editor replaced the weight sheet";
    EXPECT_FALSE(screen.sheet()->findChild<WeightEntrySheet *>());
}

TEST_F(DietSheetsTest, EachSheetOpensWithTheKeyboardOnItsFirstField)
{
    storeGoal();
    DietScreen screen(m_environment);
    screen.resize(900, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    // Each sheet as its button opens it: where the keyboard is first, how many Tabs lead to the
    // field typed into next, and what that field then shows.
    const struct
    {
        const char *sheet;
        std::function<QAbstractButton *()> button;
        std::function<QWidget *(QDialog *)> first;
        int tabs;
        std::function<QLineEdit *(QDialog *)> typedInto;
        QString typed;
    } cases[] = {
        {"goal setup", [&] { return screen.editGoalButton(); },
            [](QDialog *d) { return d->findChild<DietSetupSheet *>()->sexPicker(); }, 1,
            [](QDialog *d) { return d->findChild<DietSetupSheet *>()->birthYearField(); }, u"1985"_s},
        {"weight", [&] { return screen.weightCard()->recordButton(); },
            [](QDialog *d) { return d->findChild<WeightEntrySheet *>()->findChild<NumberField *>(); }, 0,
            [](QDialog *d) { return d->findChild<WeightEntrySheet *>()->findChild<NumberField *>(); },
            u"72.5"_s},
        {"new meal", [&] { return screen.mealsCard()->manualButton(); },
            [](QDialog *d) { return d->findChild<MealEditorSheet *>()->titleField(); }, 0,
            [](QDialog *d) { return d->findChild<MealEditorSheet *>()->titleField(); }, u"라면"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sheet);
        c.button()->click();
        QDialog *dialog = screen.sheet();
        ASSERT_TRUE(dialog);
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        // Checked before any Tab is sent, so a wrong starting point is reported as such and not as
        // a wrong field later.
        EXPECT_EQ(QApplication::focusWidget(), c.first(dialog));
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QLineEdit *field = c.typedInto(dialog);
        ASSERT_EQ(QApplication::focusWidget(), field);
        // What was shown is replaced by what is typed, not added to.
        for (const QChar ch : c.typed) {
            // Unlike type(), nothing is selected or cleared here. If the field already holds text,
            // the sheet or the Tab must have left it selected, or the old text would remain beside
            // the new.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        EXPECT_EQ(field->text(), c.typed);
        // The sheet has to be closed before the next case presses a button of the tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.sheet() || !screen.sheet()->isVisible(); }));
    }
}

// In the smallest window each sheet stands inside the window with its buttons in view, the form
// scrolling above them.
TEST_F(DietSheetsTest, EachSheetFitsTheSmallestWindow)
{
    storeGoal();
    DietScreen screen(m_environment);
    screen.resize(SheetFrame::smallestWindow);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const struct
    {
        const char *sheet;
        std::function<void()> open;
        std::function<QList<QWidget *>(QDialog *)> buttons;
    } cases[] = {
        {"goal setup", [&] { screen.openSetup(); },
            [](QDialog *d) -> QList<QWidget *> {
                const auto *sheet = d->findChild<DietSetupSheet *>();
                return {sheet->cancelButton(), sheet->saveButton()};
            }},
        {"new meal", [&] { screen.mealsCard()->manualButton()->click(); },
            [](QDialog *d) -> QList<QWidget *> {
                const auto *sheet = d->findChild<MealEditorSheet *>();
                return {sheet->cancelButton(), sheet->saveButton()};
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sheet);
        c.open();
        QDialog *dialog = screen.sheet();
        ASSERT_TRUE(dialog);
        // Lets pending layout and resize events run, so that the sizes compared below are the
        // settled ones.
        QApplication::processEvents();
        // The margin is taken twice because it has to stay free on both sides of the dialog.
        EXPECT_LE(dialog->height(), screen.height() - 2 * SheetFrame::margin);
        EXPECT_LE(dialog->width(), screen.width() - 2 * SheetFrame::margin);
        for (QWidget *button : c.buttons(dialog)) {
            EXPECT_TRUE(button->isVisible());
            // isVisible() is also true for a widget that is cut off by its parent, so the button's
            // whole rectangle is mapped into the dialog and must lie inside it.
            EXPECT_TRUE(dialog->rect().contains(QRect(button->mapTo(dialog, QPoint()), button->size())));
        }
        dialog->close();
        ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.sheet() || !screen.sheet()->isVisible(); }));
    }
}

// Stores two meals, one with a real picture and one with bytes that cannot be decoded, then opens
// one row and deletes the other.
TEST_F(DietSheetsTest, MealRowsOpenAndDeleteTheirMeals)
{
    auto profile = std::make_unique<DietProfile>(m_clock.now());
    profile->setUid(Diet::profileID);
    profile->setStartDate(Dates::make(2026, 1, 5));
    profile->setEndDate(Dates::make(2026, 3, 30));
    m_context->insert(std::move(profile));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    const struct
    {
        const char *title;
        QByteArray photo;
        // The second photo is present but no image, so the placeholder has to depend on decoding
        // and not on whether there are any bytes.
        bool picture;
    } meals[] = {{"비빔밥", jpeg, true}, {"김밥", QByteArray("no image"), false}};
    for (const auto &m : meals) {
        auto log
            = std::make_unique<DietLog>(DietLog::Kind::meal, Dates::make(2026, 1, 14, 8, 0), m_clock.now());
        log->setTitle(QString::fromUtf8(m.title));
        log->setKcal(500);
        log->setPhoto(m.photo);
        m_context->insert(std::move(log));
    }
    m_context->save();
    DietScreen screen(m_environment);
    screen.resize(900, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    const QList<MealRow *> rows = screen.mealsCard()->rows();
    ASSERT_EQ(rows.size(), 2);
    for (const auto &m : meals) {
        SCOPED_TRACE(m.title);
        // Both meals have the same date and time, so the rows are matched by title and not by
        // position.
        const auto row = std::find_if(rows.begin(), rows.end(),
            [&m](const MealRow *r) { return r->titleText() == QString::fromUtf8(m.title); });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ((*row)->findChild<MealThumb *>()->hasPicture(), m.picture)
            << "bytes that are no image show the placeholder";
    }

    rows.first()->click();
    ASSERT_TRUE(screen.sheet());
    const auto *editor = screen.sheet()->findChild<MealEditorSheet *>();
    ASSERT_TRUE(editor);
    // The draft points to the very record of the row, which makes this an edit of that meal and
    // not a new one.
    EXPECT_EQ(editor->draft().existing, rows.first()->meal());
    EXPECT_TRUE(editor->thumb()->isVisible());

    DietLog *gone = rows.last()->meal();
    // Emits the row's own signal to stand in for the user's choice, so what is tested is the tab's
    // answer to it: the meal is removed and the removal is saved at once.
    Q_EMIT rows.last()->deleteRequested(gone);
    EXPECT_EQ(logs(DietLog::Kind::meal).size(), 1);
    EXPECT_FALSE(m_context->hasChanges());
}

TEST_F(DietSheetsTest, PickedPhotoOpensTheEditorWithItsThumbnail)
{
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // Set before the photo is taken, since the draft's meal comes from the clock: 19:05 gives
    // dinner.
    m_clock.setNow(Dates::make(2026, 1, 14, 19, 5));
    DietScreen screen(m_environment);
    screen.resize(900, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const QString signedOut = u"AI 사진 분석은 승인된 계정만 쓸 수 있어요. 칼로리를 직접 입력해 주세요."
                              u" (설정 › 동기화에서 계정을 만들면 관리자가 확인 후 AI를 열어 드려요)"_s;

    // Signed out, nothing is sent: the editor opens at once, and the card says why.
    screen.takePhoto(png);
    EXPECT_FALSE(screen.analysisOverlay()->isVisible());
    ASSERT_TRUE(screen.sheet());
    const auto *editor = screen.sheet()->findChild<MealEditorSheet *>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->draft().meal, DietLog::Meal::dinner);
    ASSERT_TRUE(editor->draft().photo);
    // The 1600 by 1200 PNG is kept as a JPEG of 320 by 240, a fifth of each side, so the
    // proportions stay the same.
    EXPECT_EQ(QImage::fromData(*editor->draft().photo, "JPEG").size(), QSize(320, 240));
    EXPECT_TRUE(editor->thumb()->hasPicture());
    EXPECT_EQ(editor->draft().source, u"manual"_s);
    EXPECT_EQ(screen.mealsCard()->messageLabel()->text(), signedOut);
    EXPECT_EQ(screen.mealsCard()->messageLabel()->textFormat(), Qt::PlainText);

    // Bytes that are no picture still open a new meal, without a thumbnail.
    screen.takePhoto(QByteArray("not a picture"));
    ASSERT_TRUE(screen.sheet());
    // The second photo opened another editor, so the old pointer must be replaced before the draft
    // is read.
    editor = screen.sheet()->findChild<MealEditorSheet *>();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->draft().photo);
    EXPECT_FALSE(editor->thumb()->isVisible());
}

// While a sheet is open, a pull may delete the record it edits or a different one. Only the first
// case may close the sheet, and closing it that way must not write the record back.
TEST_F(DietSheetsTest, SheetsCloseWithoutWritingWhenAPullDeletesTheirRecord)
{
    DietSetupForm::make(m_clock.now()).save(*m_context, m_defaults, nullptr, m_clock.now());
    const auto meal = [this](const QString &title) {
        auto log
            = std::make_unique<DietLog>(DietLog::Kind::meal, Dates::make(2026, 1, 14, 8, 0), m_clock.now());
        log->setTitle(title);
        log->setKcal(320);
        // Stamped with the current time, so the deletions pulled later, dated a minute ahead, are
        // newer than the meals.
        log->setUpdatedAt(m_clock.now());
        return m_context->insert(std::move(log));
    };
    DietLog *toast = meal(u"토스트"_s);
    DietLog *gimbap = meal(u"김밥"_s);
    m_context->save();
    DietScreen screen(m_environment);
    screen.resize(900, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));

    // Another meal going leaves the editor open and its save working.
    screen.openMealEditor(MealDraft::from(*toast));
    // A QPointer turns null if the sheet is deleted while the event loop runs in the waits below,
    // which is why later uses are guarded.
    QPointer<MealEditorSheet> editor = screen.sheet()->findChild<MealEditorSheet *>();
    ASSERT_TRUE(editor);
    type(editor->titleField(), u"버터 토스트"_s);
    pullDeletion(u"dietlog"_s, gimbap->uid());
    EXPECT_TRUE(screen.sheet()->isVisible());
    ASSERT_TRUE(editor->saveButton()->isEnabled());

    // Its own meal going closes it; the edits typed before are written nowhere.
    type(editor->titleField(), u"치즈 토스트"_s);
    pullDeletion(u"dietlog"_s, toast->uid());
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.sheet() || !screen.sheet()->isVisible(); }));
    if (editor) {
        EXPECT_FALSE(editor->saveButton()->isEnabled());
        EXPECT_FALSE(editor->deleteButton()->isEnabled());
    }
    EXPECT_TRUE(logs(DietLog::Kind::meal).isEmpty()) << "no meal made again";
    EXPECT_EQ(toast->title(), u"토스트"_s);
    EXPECT_FALSE(m_context->hasChanges());

    // The goal setup closes the same way when the goal goes.
    screen.openSetup();
    QPointer<DietSetupSheet> setupSheet = screen.sheet()->findChild<DietSetupSheet *>();
    ASSERT_TRUE(setupSheet);
    ASSERT_TRUE(setupSheet->deleteButton()->isVisible()) << "the sheet edits the stored goal";
    // An unsaved change, so that the checks below would notice if closing the sheet stored its
    // form.
    setupSheet->setGoal(58);
    pullDeletion(u"diet"_s, Diet::profileID);
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return !screen.sheet() || !screen.sheet()->isVisible(); }));
    if (setupSheet) {
        EXPECT_FALSE(setupSheet->saveButton()->isEnabled());
    }
    EXPECT_TRUE(m_context->fetch<DietProfile>().isEmpty()) << "no goal made again";
    EXPECT_FALSE(m_context->hasChanges());
}

// The setup sheet opens while there is no goal, then a pull brings one before the user saves. The
// save has to end with a single goal holding the values from the sheet, whichever uid the pulled
// goal has.
TEST_F(DietSheetsTest, AFirstGoalSavedAfterAPullBroughtOneWritesIntoThatGoal)
{
    const QUuid olderID = QUuid::fromString(u"5c1a9d40-7a51-4b8e-9f3e-2d6b0c4a1e77"_s);
    const struct
    {
        const char *name;
        QUuid pulled; // the uid of the goal another device made
        bool pulledAway; // a later pull deletes it again before the save
        QUuid kept; // the uid of the one goal after the save
    } cases[] = {
        {"the goal of another device", Diet::profileID, false, Diet::profileID},
        {"a goal under another uid", olderID, false, olderID},
        {"a goal that came and went", Diet::profileID, true, Diet::profileID},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so goals and logs left by the case before are removed first;
        // otherwise the sheet would open to edit a goal instead of making one.
        for (DietProfile *profile : m_context->fetch<DietProfile>())
            m_context->remove(profile);
        for (DietLog *log : m_context->fetch<DietLog>())
            m_context->remove(log);
        ASSERT_TRUE(m_context->save());
        DietScreen screen(m_environment);
        screen.resize(900, 800);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        screen.openSetup();
        QPointer<DietSetupSheet> sheet = screen.sheet()->findChild<DietSetupSheet *>();
        ASSERT_TRUE(sheet);
        ASSERT_FALSE(sheet->deleteButton()->isVisible()) << "the sheet makes a first goal";
        type(sheet->heightField(), u"168"_s);
        type(sheet->startField(), u"64"_s);
        sheet->setGoal(58);

        // What a sync pull does with the other device's goal: apply its record, then save.
        QString error;
        // A second store plays the other device. The position of the case in the array, 0 to 2,
        // goes into the file name so that each case opens its own file.
        const std::unique_ptr<ModelContext> other
            = ModelContext::open(m_dir.filePath(u"other-%1.store"_s.arg(&c - cases)), &error);
        ASSERT_TRUE(other) << error.toStdString();
        auto made = std::make_unique<DietProfile>(m_clock.now());
        made->setUid(c.pulled);
        // Height, start weight and goal weight all differ from the 168, 64 and 58 typed into the
        // sheet, so the checks after the save can tell whose values won.
        made->setHeightCm(181);
        made->setStartWeight(90);
        made->setGoalWeight(80);
        made->setUpdatedAt(m_clock.now());
        other->insert(std::move(made));
        const std::optional<LocalSnapshot> sent = SyncMapper::snapshot(*other);
        ASSERT_TRUE(sent);
        const QString key = SyncMapper::recordKey(u"diet"_s, UuidText::format(c.pulled));
        ASSERT_TRUE(sent->contains(key));
        ASSERT_EQ(SyncMapper::apply({sent->value(key).record}, *m_context, m_reminders).size(), 1);
        ASSERT_TRUE(m_context->save());
        DietProfile *pulled = screen.profile();
        ASSERT_TRUE(pulled) << "the tab shows the goal that came in";
        if (c.pulledAway) {
            pullDeletion(u"diet"_s, c.pulled);
            ASSERT_FALSE(screen.profile());
        }
        // Neither the arrival of a goal nor its deletion may close this sheet: it was opened
        // without a record of its own, unlike the editors in the test before.
        ASSERT_TRUE(sheet && sheet->saveButton()->isEnabled()) << "the sheet stays open";

        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        const QList<DietProfile *> profiles = m_context->fetch<DietProfile>();
        ASSERT_EQ(profiles.size(), 1) << "one goal, never a second";
        EXPECT_EQ(profiles.first()->uid(), c.kept);
        // Compares the objects themselves. If the pulled goal is still there, the save must reuse
        // it; if it was pulled away, a new object is made, under the fixed uid as the third case
        // expects.
        EXPECT_EQ(profiles.first() == pulled, !c.pulledAway) << "written into the goal the tab shows";
        EXPECT_EQ(screen.profile(), profiles.first());
        EXPECT_DOUBLE_EQ(profiles.first()->heightCm(), 168) << "the sheet's values count";
        EXPECT_DOUBLE_EQ(profiles.first()->goalWeight(), 58);
        EXPECT_EQ(profiles.first()->updatedAt(), m_clock.now());
        const QList<DietLog *> weights = logs(DietLog::Kind::weight);
        ASSERT_EQ(weights.size(), 1) << "the weight typed in is recorded once";
        EXPECT_DOUBLE_EQ(weights.first()->weight(), 64);
        EXPECT_FALSE(m_context->hasChanges());
    }
}

// The editor stands alone here, so nothing closes it when it asks. That leaves it open with its
// meal gone, a state in which its buttons must do nothing.
TEST_F(DietSheetsTest, AnEditorWhoseMealWentWritesNothingMore)
{
    auto log = std::make_unique<DietLog>(DietLog::Kind::meal, Dates::make(2026, 1, 14, 8, 0), m_clock.now());
    log->setTitle(u"토스트"_s);
    log->setKcal(320);
    DietLog *stored = m_context->insert(std::move(log));
    m_context->save();
    MealEditorSheet &sheet = mealEditor(MealDraft::from(*stored));
    QSignalSpy closed(&sheet, &MealEditorSheet::closeRequested);
    m_context->remove(stored);
    m_context->save();
    // The sheet asks to be closed without any press of its buttons, just because its meal left the
    // store.
    EXPECT_EQ(closed.size(), 1);

    // A sheet still on show: typing does not bring the save back, and neither button writes.
    type(sheet.calorieField(), u"450"_s);
    EXPECT_FALSE(sheet.saveButton()->isEnabled());
    // click() on a disabled button has no effect in Qt. The count staying at 1 below shows that no
    // second request to close was sent either.
    sheet.saveButton()->click();
    sheet.deleteButton()->click();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_TRUE(logs(DietLog::Kind::meal).isEmpty());
    EXPECT_EQ(stored->kcal(), 320);
}

// Each sheet of the tab answers the keyboard as a dialog does: Return in a field saves what was
// typed, as its 저장 does, and Esc closes it without writing.
TEST_F(DietSheetsTest, ReturnSavesEverySheetAndEscCancelsIt)
{
    m_context->save();
    DietScreen screen(m_environment);
    screen.resize(900, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Returns the dialog, so it can only use an EXPECT; each caller has to check the result with
    // its own ASSERT before using it.
    const auto open = [&screen](const std::function<void()> &press) -> QDialog * {
        press();
        QDialog *dialog = screen.sheet();
        EXPECT_TRUE(dialog && QTest::qWaitForWindowExposed(dialog));
        return dialog;
    };
    const auto closed = [&screen] { return !screen.sheet() || !screen.sheet()->isVisible(); };

    // The goal, with a goal weight typed and Return pressed in its field.
    QDialog *dialog = open([&screen] { screen.intro()->setupButton()->click(); });
    ASSERT_TRUE(dialog);
    auto *setupSheet = dialog->findChild<DietSetupSheet *>();
    type(setupSheet->goalField(), u"61"_s);
    // The key goes to the field and not to the button, so the goal is stored only if the sheet
    // turns Return into a save.
    QTest::keyClick(setupSheet->goalField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(closed));
    ASSERT_TRUE(screen.profile());
    EXPECT_DOUBLE_EQ(screen.profile()->goalWeight(), 61);
    ASSERT_TRUE(QTest::qWaitFor([&screen] { return screen.weightCard()->isVisible(); }));

    const struct
    {
        const char *name;
        std::function<void()> press;
        std::function<QLineEdit *(QDialog *)> field;
        QString typed;
    } sheets[] = {
        {"weight", [&screen] { screen.weightCard()->recordButton()->click(); },
            [](QDialog *d) { return static_cast<QLineEdit *>(d->findChild<WeightEntrySheet *>()->field()); },
            u"69.4"_s},
        {"meal", [&screen] { screen.mealsCard()->manualButton()->click(); },
            [](QDialog *d) {
                return static_cast<QLineEdit *>(d->findChild<MealEditorSheet *>()->calorieField());
            },
            u"450"_s},
    };
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        // Saving the goal has already recorded a weight, so the counts are compared with the
        // number at the start of each case and not with zero.
        const qsizetype before = m_context->fetch<DietLog>().size();
        // Esc: closed, nothing written.
        dialog = open(sheet.press);
        ASSERT_TRUE(dialog);
        QLineEdit *field = sheet.field(dialog);
        type(field, sheet.typed);
        QTest::keyClick(field, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor(closed));
        EXPECT_EQ(m_context->fetch<DietLog>().size(), before);
        // Return: saved as typed.
        dialog = open(sheet.press);
        ASSERT_TRUE(dialog);
        // The first opening was closed by Esc, so the field has to be looked up again in the
        // dialog opened now.
        field = sheet.field(dialog);
        type(field, sheet.typed);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor(closed));
        EXPECT_EQ(m_context->fetch<DietLog>().size(), before + 1);
    }
    const QList<DietLog *> weights = logs(DietLog::Kind::weight);
    ASSERT_FALSE(weights.isEmpty());
    // Saving the goal also left a weight, so the typed one is searched for among all of them.
    EXPECT_TRUE(
        std::any_of(weights.cbegin(), weights.cend(), [](const DietLog *w) { return w->weight() == 69.4; }));
    const QList<DietLog *> meals = logs(DietLog::Kind::meal);
    ASSERT_EQ(meals.size(), 1);
    EXPECT_EQ(meals.first()->kcal(), 450);

    // Return with the main button disabled writes nothing and leaves the sheet open.
    dialog = open([&screen] { screen.weightCard()->recordButton()->click(); });
    ASSERT_TRUE(dialog);
    auto *weightSheet = dialog->findChild<WeightEntrySheet *>();
    // 5 lies below the 20 that the sheet needs for saving, so its save button is disabled when
    // Return is pressed.
    type(weightSheet->field(), u"5"_s);
    QTest::keyClick(weightSheet->field(), Qt::Key_Return);
    // Gives a close that was only queued the chance to happen, so the check that the dialog is
    // still visible does not pass too early.
    QApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(logs(DietLog::Kind::weight).size(), weights.size());
    QTest::keyClick(weightSheet->field(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor(closed));
}
