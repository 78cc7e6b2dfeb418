/*
 * Calls the WeightEntry functions directly, without a widget: rounding and stepping a weight,
 * judging whether it may be saved, offering a measured value, and storing the result. The first
 * three tests need no store. The last takes a context from ShellFixture and follows one value from
 * save() to the fetched DietLog.
 */
#include "core/store/dates.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/diet/weight_entry.h"

using namespace Qt::StringLiterals;

TEST(WeightEntry, StepsInTenthsOfAKilogram)
{
    const struct
    {
        const char *name;
        // A plain function pointer lets rounding and both steps share one table. Stepping down
        // stops at 2.0, so 2.04 gives 2.0 and not 1.94, and -5 is lifted to 2.0.
        double (*step)(double);
        double from;
        double to;
    } cases[] = {
        {"opens below a half", WeightEntry::tenths, 72.349, 72.3},
        {"opens at a half, away from zero", WeightEntry::tenths, 72.35, 72.4},
        {"minus", WeightEntry::stepDown, 70.0, 69.9},
        {"minus stops at 2.0", WeightEntry::stepDown, 2.0, 2.0},
        {"minus just above the floor", WeightEntry::stepDown, 2.04, 2.0},
        {"minus from far below the floor", WeightEntry::stepDown, -5, 2.0},
        {"minus below the saved range", WeightEntry::stepDown, 20.0, 19.9},
        {"plus", WeightEntry::stepUp, 69.9, 70.0},
        {"plus has no upper stop", WeightEntry::stepUp, 400.0, 400.1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.step(c.from), c.to);
    }
}

TEST(WeightEntry, SavesFrom20To400Kilograms)
{
    // Both ends belong to the range. One step outside them, 19.9 or 400.1, is refused, though the
    // step functions can still reach those values.
    const struct
    {
        double kg;
        bool saves;
    } cases[] = {{19.9, false}, {20.0, true}, {72.3, true}, {400.0, true}, {400.1, false}, {-1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kg);
        EXPECT_EQ(WeightEntry::canSave(c.kg), c.saves);
    }
}

TEST(WeightEntry, OffersAMeasuredWeightThatDiffers)
{
    const QDateTime measured = Dates::make(2026, 1, 14, 7, 10);
    EXPECT_FALSE(WeightEntry::copyOffer(std::nullopt, 72.3));
    EXPECT_FALSE(WeightEntry::copyOffer(HealthSync::Weight{72.34, measured}, 72.3)) << "0.04 apart";
    const std::optional<WeightEntry::CopyOffer> offer
        = WeightEntry::copyOffer(HealthSync::Weight{72.36, measured}, 72.3);
    // Without this stop the lines below would dereference an empty optional.
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->label, u"건강 앱 값 쓰기 · 72.4kg (1/14 (수))"_s);
    EXPECT_DOUBLE_EQ(offer->kg, 72.4);
    EXPECT_EQ(offer->date, measured);
}

class WeightEntryStoreTest : public ShellFixture
{
};

TEST_F(WeightEntryStoreTest, SavingStoresOneWeightRecord)
{
    const QDateTime measured = Dates::make(2026, 1, 14, 7, 10);
    const QDateTime now = Dates::make(2026, 1, 14, 9);
    // The record takes the measured time, not `now`, and save() commits the context itself.
    DietLog *saved = WeightEntry::save(*m_context, m_defaults, 72.3, measured, now);
    const QList<DietLog *> logs = m_context->fetch<DietLog>();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs.first(), saved);
    EXPECT_EQ(saved->kind(), DietLog::Kind::weight);
    EXPECT_DOUBLE_EQ(saved->weight(), 72.3);
    EXPECT_EQ(saved->date(), measured);
    EXPECT_FALSE(m_context->hasChanges()) << "the record is saved";
}
