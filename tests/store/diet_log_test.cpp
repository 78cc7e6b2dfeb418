/*
 * Checks how a diet record turns stored text and raw codes into typed values. The tests build
 * records in memory, write raw or typed values through setters and compare what the getters give
 * back; no store is opened. The item tests show that text is parsed on reading, so text that
 * cannot be parsed stays in the record as it was. The tests of codes and hours fix which value
 * stands in when a code is out of range and where the borders between meals lie.
 */
#include "core/store/dates.h"
#include "core/store/diet_log.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

std::unique_ptr<DietLog> mealLog(const QString &itemsJSON)
{
    auto log = std::make_unique<DietLog>(DietLog::Kind::meal, madeAt, madeAt);
    log->setItemsJSON(itemsJSON);
    return log;
}

struct Item
{
    QString name;
    QString amount;
    int kcal;
    bool operator==(const Item &) const = default;
};

// Copies items without their ids. Reading a record's items draws new ids each time, so comparing
// MealItem values directly would fail even where the content is the same.
QList<Item> fields(const QList<MealItem> &items)
{
    QList<Item> list;
    for (const MealItem &item : items)
        list.append({item.name, item.amount, item.kcal});
    return list;
}

} // namespace

TEST(DietLog, UnreadableItemsReadAsNoneAndStay)
{
    // One bad element empties the whole list: the sixth text starts with a good item, but its
    // second item has no name, so neither is returned.
    const QString texts[] = {
        u""_s,
        u"[]"_s,
        u"not json"_s,
        uR"({"name":"밥"})"_s,
        u"null"_s,
        uR"([{"name":"밥","kcal":300},{"amount":"1개","kcal":80}])"_s,
        uR"([{"name":5,"kcal":300}])"_s,
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        const auto log = mealLog(text);
        EXPECT_TRUE(log->items().isEmpty());
        EXPECT_EQ(log->itemsJSON(), text);
    }
}

TEST(DietLog, ItemsAreReadLeniently)
{
    // Only the name has to be text. An amount of another type reads as empty, and a kcal that is
    // no whole JSON number reads as 0: "15" and 12.5 both give 0, while 95.0 is whole and gives
    // 95.
    const auto log = mealLog(uR"([{"name":"밥","amount":"1공기","kcal":300},)"
                             uR"({"name":"김치","amount":null,"kcal":"15"},)"
                             uR"({"name":"국","kcal":12.5,"extra":[1]},)"
                             uR"({"name":"물","kcal":null},)"
                             uR"({"name":"사과","amount":2,"kcal":95.0}])"_s);
    EXPECT_EQ(fields(log->items()),
        (QList<Item>{{u"밥"_s, u"1공기"_s, 300}, {u"김치"_s, u""_s, 0}, {u"국"_s, u""_s, 0},
            {u"물"_s, u""_s, 0}, {u"사과"_s, u""_s, 95}}));
}

TEST(DietLog, WritingItemsChangesItemsJSONAlone)
{
    DietLog log(DietLog::Kind::meal, madeAt, madeAt);
    log.setKcal(500);
    const QDateTime updated = log.updatedAt();
    const QList<MealItem> items{{QUuid::createUuid(), u"밥"_s, u""_s, 0}};
    EXPECT_TRUE(log.setItems(items));
    EXPECT_EQ(log.itemsJSON(), uR"([{"amount":"","kcal":0,"name":"밥"}])"_s);
    EXPECT_EQ(log.kcal(), 500);
    EXPECT_EQ(log.updatedAt(), updated);
    EXPECT_NE(log.items(), items) << "every read draws new item ids";
    EXPECT_NE(log.items(), log.items());
    EXPECT_EQ(fields(log.items()), fields(items));
    EXPECT_TRUE(log.setItems({}));
    // An empty list is written as empty text, not as [].
    EXPECT_EQ(log.itemsJSON(), QString());
}

TEST(DietLog, CodesFallBack)
{
    DietLog log(DietLog::Kind::weight, madeAt, madeAt);
    EXPECT_FALSE(log.photo().has_value());
    EXPECT_TRUE(log.photoID().isEmpty());
    EXPECT_TRUE(log.source().isEmpty());
    EXPECT_EQ(log.mealRaw(), 0);
    const struct
    {
        int code;
        DietLog::Kind kind;
        DietLog::Meal meal;
    } cases[] = {
        {-1, DietLog::Kind::weight, DietLog::Meal::snack},
        {0, DietLog::Kind::weight, DietLog::Meal::breakfast},
        {1, DietLog::Kind::meal, DietLog::Meal::lunch},
        {2, DietLog::Kind::weight, DietLog::Meal::dinner},
        {3, DietLog::Kind::weight, DietLog::Meal::snack},
        {4, DietLog::Kind::weight, DietLog::Meal::snack},
    };
    // The same number goes in as kind and as meal. Code 4 is outside both ranges and gives weight
    // and snack; code 2 is outside the kinds but is a valid meal, dinner.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        log.setKindRaw(c.code);
        log.setMealRaw(c.code);
        EXPECT_EQ(log.kind(), c.kind);
        EXPECT_EQ(log.meal(), c.meal);
    }
}

TEST(DietLog, GuessMealByLocalHour)
{
    const struct
    {
        int hour;
        int minute;
        DietLog::Meal meal;
    } cases[] = {
        {3, 59, DietLog::Meal::snack},
        {4, 0, DietLog::Meal::breakfast},
        {9, 59, DietLog::Meal::breakfast},
        {10, 0, DietLog::Meal::lunch},
        {14, 59, DietLog::Meal::lunch},
        {15, 0, DietLog::Meal::snack},
        {16, 59, DietLog::Meal::snack},
        {17, 0, DietLog::Meal::dinner},
        {21, 59, DietLog::Meal::dinner},
        {22, 0, DietLog::Meal::snack},
    };
    // Each border is tested from both sides, since the hour alone decides: 9:59 is still breakfast
    // and 10:00 is lunch. The afternoon from 15:00 to 16:59 counts as snack, as does the night
    // from 22:00.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hour * 100 + c.minute);
        EXPECT_EQ(DietLog::guessMeal(Dates::make(2026, 5, 4, c.hour, c.minute)), c.meal);
    }
}
