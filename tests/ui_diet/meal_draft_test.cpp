/*
 * Follows a meal draft through its life: made new or from a stored DietLog, filled by an estimate,
 * by frequent foods or by hand, then saved to or removed from the store. Two sources of calories
 * run through the tests, the items and the typed whole-meal figure, and total() picks between
 * them. The last tests use the fixture's context and settings to check that saving and deleting
 * commit at once and bring the day's workout task up to date.
 */
#include "core/diet/common_foods.h"
#include "core/diet/workout_task.h"
#include "core/store/dates.h"
#include "core/store/diet_profile.h"
#include "core/store/task_item.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/diet/meal_draft.h"

#include <climits>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

MealItem item(const QString &name, int kcal, const QString &amount = {})
{
    MealItem made;
    made.name = name;
    made.amount = amount;
    made.kcal = kcal;
    return made;
}

// Each food counts 100 kcal whatever totalKcal says, so a test can tell whether a total came from
// the items or from the estimate's own figure.
MealEstimate estimate(const QStringList &names, int totalKcal, const QString &confidence)
{
    MealEstimate e;
    for (const QString &name : names)
        e.items.append(item(name, 100));
    e.totalKcal = totalKcal;
    e.lowKcal = 450;
    e.highKcal = 650;
    e.carbsG = 80;
    e.proteinG = 30;
    e.fatG = 20;
    e.confidence = confidence;
    e.comment = u"양이 많아 보여요"_s;
    return e;
}

// Joins name and kcal as "name/kcal", so one list comparison checks content and order, and an item
// without a name shows as "/0".
QStringList names(const QList<MealItem> &items)
{
    QStringList out;
    for (const MealItem &i : items)
        out.append(i.name + u'/' + QString::number(i.kcal));
    return out;
}

} // namespace

class MealDraftTest : public ShellFixture
{
protected:
    // Fills the optional fields as well, so a test can see what opening or editing a record
    // carries over. The context takes ownership of the log; the returned pointer only refers to
    // the stored record. Saving here leaves no pending changes behind for the test.
    DietLog *addMeal(const QDateTime &date, int mealRaw, int kcal, const QList<MealItem> &items = {})
    {
        auto log = std::make_unique<DietLog>(DietLog::Kind::meal, date, madeAt);
        log->setMealRaw(mealRaw);
        log->setTitle(u"점심"_s);
        log->setKcal(kcal);
        log->setItems(items);
        log->setPhoto(QByteArray("jpeg"));
        log->setSource(u"ai"_s);
        log->setComment(u"국물이 짜요"_s);
        log->setCarbsG(90);
        log->setProteinG(25);
        log->setFatG(12);
        log->setPhotoID(u"photo-7"_s);
        DietLog *stored = m_context->insert(std::move(log));
        m_context->save();
        return stored;
    }
    QList<DietLog *> meals() const
    {
        return m_context->fetch<DietLog>([](const DietLog &l) { return l.kind() == DietLog::Kind::meal; });
    }
};

TEST_F(MealDraftTest, NewMealGuessesItsKindFromTheHour)
{
    // Snack is the guess both between lunch and dinner, at 15:00, and late in the evening, at
    // 23:00. A fresh draft totals 0, which is not enough to save it.
    const struct
    {
        int hour;
        int minute;
        DietLog::Meal meal;
    } cases[] = {
        {8, 30, DietLog::Meal::breakfast},
        {12, 0, DietLog::Meal::lunch},
        {15, 0, DietLog::Meal::snack},
        {19, 0, DietLog::Meal::dinner},
        {23, 0, DietLog::Meal::snack},
    };
    for (const auto &c : cases) {
        const QDateTime now = Dates::make(2026, 1, 14, c.hour, c.minute);
        SCOPED_TRACE(now.toString().toStdString());
        const MealDraft draft = MealDraft::make(now);
        EXPECT_EQ(draft.meal, c.meal);
        EXPECT_EQ(draft.date, now);
        EXPECT_EQ(draft.existing, nullptr);
        EXPECT_EQ(draft.source, u"manual"_s);
        EXPECT_TRUE(draft.items.isEmpty());
        EXPECT_EQ(draft.total(), 0);
        EXPECT_FALSE(draft.canSave());
        EXPECT_FALSE(draft.photo.has_value());
        EXPECT_FALSE(draft.rangeLine().has_value());
        EXPECT_FALSE(draft.macrosLine().has_value());
    }
    // Two drafts made for the same moment still get different ids, so the id cannot be derived
    // from the date.
    EXPECT_NE(MealDraft::make(Dates::make(2026, 1, 14)).id, MealDraft::make(Dates::make(2026, 1, 14)).id);
}

TEST_F(MealDraftTest, StoredMealOpensWithItsFigures)
{
    const QDateTime noon = Dates::make(2026, 1, 14, 12, 10);
    {
        SCOPED_TRACE("with items: the items' sum counts, not the stored kcal");
        DietLog *stored = addMeal(noon, 1, 999, {item(u"밥"_s, 300), item(u"국"_s, 120)});
        const MealDraft draft = MealDraft::from(*stored);
        EXPECT_EQ(draft.existing, stored);
        EXPECT_EQ(draft.date, noon);
        EXPECT_EQ(draft.meal, DietLog::Meal::lunch);
        // With items present the stored 999 is not taken over as the typed figure; it becomes 0,
        // and the total is 300 + 120 = 420.
        EXPECT_EQ(draft.manualKcal, 0);
        EXPECT_EQ(draft.total(), 420);
        EXPECT_EQ(draft.photo, QByteArray("jpeg"));
        EXPECT_EQ(draft.source, u"ai"_s);
        EXPECT_EQ(draft.comment, u"국물이 짜요"_s);
        EXPECT_EQ(draft.macrosLine(), u"탄수화물 90g · 단백질 25g · 지방 12g"_s);
        EXPECT_FALSE(draft.rangeLine().has_value()) << "the range lives only in an estimated draft";
    }
    {
        SCOPED_TRACE("without items, and a kind outside the four");
        // Raw kind 7 matches none of the four meals and opens as a snack. Having no items, the
        // record's 540 kcal moves into the typed figure, which then makes the total.
        DietLog *stored = addMeal(noon, 7, 540);
        const MealDraft draft = MealDraft::from(*stored);
        EXPECT_EQ(draft.meal, DietLog::Meal::snack);
        EXPECT_EQ(draft.manualKcal, 540);
        EXPECT_EQ(draft.total(), 540);
    }
}

TEST_F(MealDraftTest, EstimateFillsTheDraft)
{
    // An estimate replaces the old title even when it names no food, which leaves the title empty.
    // With foods, the typed 35 stays but does not count: five foods give 5 * 100 = 500, not 640.
    // Without foods, 640 goes into the typed figure and so becomes the total. Confidence is
    // matched by exact case, so "Medium" drops the accuracy part of the line just as an empty
    // value does.
    const struct
    {
        const char *name;
        QStringList foods;
        QString confidence;
        QString title;
        std::optional<QString> range;
        int manualKcal;
        int total;
    } cases[] = {
        {"five foods name the first three", {u"현미밥"_s, u"제육볶음"_s, u"김치"_s, u"달걀"_s, u"김"_s},
            u"medium"_s, u"현미밥, 제육볶음, 김치"_s,
            u"예상 범위 450–650kcal · 정확도 보통 — 양이 다르면 고쳐 주세요"_s, 35, 500},
        {"one food", {u"김밥"_s}, u"high"_s, u"김밥"_s,
            u"예상 범위 450–650kcal · 정확도 높음 — 양이 다르면 고쳐 주세요"_s, 35, 100},
        {"no foods take the total", {}, u"low"_s, QString(),
            u"예상 범위 450–650kcal · 정확도 낮음 — 양이 다르면 고쳐 주세요"_s, 640, 640},
        {"confidence in another case", {u"김밥"_s}, u"Medium"_s, u"김밥"_s,
            u"예상 범위 450–650kcal — 양이 다르면 고쳐 주세요"_s, 35, 100},
        {"no confidence", {u"김밥"_s}, QString(), u"김밥"_s,
            u"예상 범위 450–650kcal — 양이 다르면 고쳐 주세요"_s, 35, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MealDraft draft = MealDraft::make(Dates::make(2026, 1, 14, 12));
        draft.title = u"전에 쓴 제목"_s;
        draft.manualKcal = 35;
        draft.apply(estimate(c.foods, 640, c.confidence));
        EXPECT_EQ(draft.title, c.title);
        EXPECT_EQ(draft.source, u"ai"_s);
        EXPECT_EQ(draft.rangeLine(), c.range);
        EXPECT_EQ(draft.manualKcal, c.manualKcal);
        EXPECT_EQ(draft.total(), c.total);
        EXPECT_EQ(draft.comment, u"양이 많아 보여요"_s);
        EXPECT_EQ(draft.macrosLine(), u"탄수화물 80g · 단백질 30g · 지방 20g"_s);
    }
}

TEST_F(MealDraftTest, TotalIsTheItemsSumWhileThereAreItems)
{
    MealDraft draft = MealDraft::make(Dates::make(2026, 1, 14, 12));
    draft.manualKcal = 650;
    draft.items = {item(u"밥"_s, 300), item(u"찌개"_s, 320)};
    EXPECT_EQ(draft.total(), 620) << "the typed whole-meal figure counts only without items";
    EXPECT_EQ(draft.totalText(), u"620 kcal"_s);

    // Twice INT_MAX plus 5 would overflow an int, which is undefined behaviour in C++. The sum
    // must stop at the limit instead, and likewise at INT_MIN for INT_MIN - 1.
    draft.items = {item(u"a"_s, INT_MAX), item(u"b"_s, INT_MAX), item(u"c"_s, 5)};
    EXPECT_EQ(draft.total(), INT_MAX) << "the sum saturates";
    draft.items = {item(u"a"_s, INT_MIN), item(u"b"_s, -1)};
    EXPECT_EQ(draft.total(), INT_MIN);
    EXPECT_FALSE(draft.canSave());

    // The typed 650 was kept while items hid it, so it counts again as soon as they are gone.
    draft.items.clear();
    EXPECT_EQ(draft.total(), 650);
    draft.manualKcal = -20;
    EXPECT_FALSE(draft.canSave()) << "a negative total cannot be saved";
    draft.manualKcal = 1;
    EXPECT_TRUE(draft.canSave());
}

TEST_F(MealDraftTest, FrequentFoodsAndItemEdits)
{
    const QList<Diet::CommonFood> &foods = Diet::commonFoods();
    ASSERT_FALSE(foods.isEmpty());
    EXPECT_EQ(MealDrafts::commonFoodLabel(foods.first()), u"공깃밥 · 1공기 210g · 300kcal"_s);

    // Looks a food up by name. A lambda that returns a value cannot use ASSERT, so a missing name
    // records a failure and yields an empty food, and the test runs on.
    const auto food = [&foods](const QString &name) {
        for (const Diet::CommonFood &f : foods) {
            if (f.name == name)
                return f;
        }
        ADD_FAILURE() << name.toStdString();
        return Diet::CommonFood();
    };
    MealDraft draft = MealDraft::make(Dates::make(2026, 1, 14, 12));
    draft.addCommonFood(food(u"김밥"_s));
    draft.addCommonFood(food(u"라면"_s));
    EXPECT_EQ(draft.title, u"김밥"_s) << "only an empty title takes the food's name";
    EXPECT_EQ(names(draft.items), (QStringList{u"김밥/450"_s, u"라면/500"_s}));
    EXPECT_EQ(draft.items.first().amount, u"1줄"_s);
    // Items are removed by id, so two entries in one draft must never share one.
    EXPECT_NE(draft.items[0].id, draft.items[1].id);

    MealDraft blank = MealDraft::make(Dates::make(2026, 1, 14, 12));
    blank.title = u"  "_s;
    blank.addCommonFood(food(u"김밥"_s));
    EXPECT_EQ(blank.title, u"  "_s) << "a title of blanks is not replaced";

    draft.removeItem(draft.items.first().id);
    EXPECT_EQ(names(draft.items), QStringList{u"라면/500"_s});
    draft.addEmptyItem();
    EXPECT_EQ(names(draft.items), (QStringList{u"라면/500"_s, u"/0"_s}));
}

TEST_F(MealDraftTest, TypedKcalIsBoundedAndReadsAnyDigits)
{
    // Full-width digits read like plain ones. Values are held within 100,000 either way, even with
    // twenty digits, which no 64-bit integer can take, so such input must be clamped and not
    // refused. Text that is no number, and empty text, give no value at all, which a caller can
    // tell apart from a typed 0.
    const struct
    {
        QString typed;
        std::optional<int> kcal;
    } cases[] = {
        {u"450"_s, 450},
        {u"４５０"_s, 450},
        {u"-120"_s, -120},
        {u"99999999999999999999"_s, 100'000},
        {u"-99999999999999999999"_s, -100'000},
        {u"12a"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(MealDrafts::typedKcal(c.typed), c.kcal);
    }
}

TEST_F(MealDraftTest, SavingCleansTheDraftAndWritesTheRecord)
{
    const QDateTime now = Dates::make(2026, 1, 14, 12, 30);
    MealDraft draft = MealDraft::make(Dates::make(2026, 1, 14, 12, 5));
    draft.photo = QByteArray("thumb");
    draft.source = u"ai"_s;
    // An item is dropped only if its name is blank and its kcal is 0, so just the second one goes.
    // The nameless item stays for its 120 kcal and "\n" stays because a line break is not a blank
    // here. The total becomes 300 + 120 = 420.
    draft.items
        = {item(u"밥"_s, 300), item(u"  "_s, 0), item(QString(), 120), item(u"\n"_s, 0), item(u"\t국"_s, 0)};
    draft.title = u"  김밥 \n"_s;
    // Saving also cleans the draft itself, so its items are compared afterwards with those of the
    // record. The title, unlike the item names, loses its line break too.
    DietLog *saved = draft.save(*m_context, m_defaults, now);

    ASSERT_EQ(meals().size(), 1);
    EXPECT_EQ(meals().first(), saved);
    EXPECT_EQ(names(draft.items), (QStringList{u"밥/300"_s, u"/120"_s, u"\n/0"_s, u"\t국/0"_s}))
        << "blank names without kcal go; line breaks are no blanks";
    EXPECT_EQ(names(saved->items()), names(draft.items));
    EXPECT_EQ(saved->title(), u"김밥"_s);
    EXPECT_EQ(saved->kcal(), 420);
    // The meal keeps the draft's own time, 12:05; the time of saving, 12:30, goes only into
    // updatedAt.
    EXPECT_EQ(saved->date(), Dates::make(2026, 1, 14, 12, 5));
    EXPECT_EQ(saved->photo(), QByteArray("thumb"));
    EXPECT_EQ(saved->source(), u"ai"_s);
    EXPECT_EQ(saved->updatedAt(), now);
    EXPECT_FALSE(m_context->hasChanges());

    // Editing a stored meal keeps its photo key and creation time; no photo clears the photo.
    DietLog *stored = addMeal(Dates::make(2026, 1, 14, 8), 0, 300);
    // Read before the save, so that the later comparison would notice a changed creation time.
    const QDateTime created = stored->createdAt();
    MealDraft edit = MealDraft::from(*stored);
    edit.photo.reset();
    edit.meal = DietLog::Meal::dinner;
    edit.manualKcal = 380;
    const QDateTime later = Dates::make(2026, 1, 14, 20);
    // Saving an edited draft writes into the record it came from and returns that same pointer;
    // the count of two is the first meal plus this one, with no copy.
    EXPECT_EQ(edit.save(*m_context, m_defaults, later), stored);
    EXPECT_EQ(meals().size(), 2);
    EXPECT_EQ(stored->photoID(), u"photo-7"_s);
    EXPECT_EQ(stored->createdAt(), created);
    EXPECT_EQ(stored->updatedAt(), later);
    EXPECT_FALSE(stored->photo().has_value());
    EXPECT_EQ(stored->kcal(), 380);
    EXPECT_EQ(stored->mealRaw(), static_cast<int>(DietLog::Meal::dinner));
}

TEST_F(MealDraftTest, SavingAndDeletingKeepTodaysWorkoutInLine)
{
    // Wednesday is a rest day of this goal: only a big meal brings a walk onto it.
    auto profile = std::make_unique<DietProfile>(Dates::make(2026, 1, 14));
    profile->setUid(Diet::profileID);
    profile->setWorkoutDays({2});
    profile->setStartDate(Dates::make(2026, 1, 5));
    profile->setEndDate(Dates::addingDays(profile->startDate(), 84));
    m_context->insert(std::move(profile));
    m_context->save();
    const QDateTime now = Dates::make(2026, 1, 14, 13);
    // The task's id is computed from the day, so looking it up by id finds this day's workout and
    // nothing else in the store.
    const auto todaysTasks = [this, &now] {
        const QUuid id = Diet::taskID(now);
        return m_context->fetch<TaskItem>([&id](const TaskItem &t) { return t.uid() == id; }).size();
    };
    // Sets the baseline: with no meal logged, the rest day gets no task. Without this check, the
    // single task found after the feast could have been there already.
    Diet::ensureTodayTask(*m_context, m_defaults, now);
    ASSERT_EQ(todaysTasks(), 0);

    MealDraft feast = MealDraft::make(now);
    feast.manualKcal = 4000;
    DietLog *saved = feast.save(*m_context, m_defaults, now);
    EXPECT_EQ(todaysTasks(), 1) << "the task follows the saved meal";

    // The deleted record was the only reason for the walk, so the task must go with it. The
    // pointer `saved` must not be used after this call.
    MealDraft::remove(*saved, *m_context, m_defaults, now);
    EXPECT_TRUE(meals().isEmpty());
    EXPECT_EQ(todaysTasks(), 0) << "and the deleted one";
    EXPECT_FALSE(m_context->hasChanges());
}
