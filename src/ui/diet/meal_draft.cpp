/*
 * Holds a meal while it is being edited and moves it between the stored record, an estimate and
 * the editor. A draft starts in make() or from(), may be overwritten by apply(), changes through
 * the item methods, and reaches the store in save(). total() is the one source of the kcal figure:
 * the items decide it while there are some, manualKcal otherwise, and both the shown text and the
 * stored value come from it.
 */
#include "ui/diet/meal_draft.h"

#include "core/diet/diet_numbers.h"
#include "core/diet/workout_task.h"
#include "core/store/model_context.h"
#include "core/text/number_text.h"
#include "core/text/plain_text.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int titleFoods = 3;

std::optional<QString> confidenceWord(const QString &confidence)
{
    if (confidence == u"low"_s)
        return u"낮음"_s;
    if (confidence == u"medium"_s)
        return u"보통"_s;
    if (confidence == u"high"_s)
        return u"높음"_s;
    // An unknown word gives nothing, and rangeLine() then leaves the confidence part out.
    return std::nullopt;
}

} // namespace

MealDraft MealDraft::make(const QDateTime &now)
{
    MealDraft draft;
    draft.date = now;
    draft.meal = DietLog::guessMeal(now);
    return draft;
}

MealDraft MealDraft::from(DietLog &record)
{
    MealDraft draft;
    draft.existing = &record;
    draft.date = record.date();
    draft.meal = record.meal();
    draft.title = record.title();
    draft.items = record.items();
    // With items present the stored kcal is not copied, as it would come back as a manual figure
    // once the last item is removed.
    draft.manualKcal = draft.items.isEmpty() ? record.kcal() : 0;
    draft.photo = record.photo();
    draft.source = record.source();
    draft.comment = record.comment();
    draft.carbs = record.carbsG();
    draft.protein = record.proteinG();
    draft.fat = record.fatG();
    return draft;
}

void MealDraft::apply(const MealEstimate &estimate)
{
    items = estimate.items;
    QStringList names;
    // first() must not be asked for more than the list holds, hence the min: one food gives one
    // name, five give three. as_const keeps the call from detaching the list.
    for (const MealItem &item : std::as_const(items).first(std::min<qsizetype>(items.size(), titleFoods)))
        names.append(item.name);
    title = names.join(u", "_s);
    source = u"ai"_s;
    comment = estimate.comment;
    carbs = estimate.carbsG;
    protein = estimate.proteinG;
    fat = estimate.fatG;
    range = QString::number(estimate.lowKcal) + u'–' + QString::number(estimate.highKcal) + u"kcal"_s;
    confidence = confidenceWord(estimate.confidence);
    // An estimate that names no foods would leave the total without a source, so its own sum
    // becomes the manual figure.
    if (items.isEmpty())
        manualKcal = estimate.totalKcal;
}

int MealDraft::total() const
{
    if (items.isEmpty())
        return manualKcal;
    int sum = 0;
    for (const MealItem &item : items)
        sum = Diet::saturatingAdd(sum, item.kcal);
    return sum;
}

QString MealDraft::totalText() const
{
    return QString::number(total()) + u" kcal"_s;
}

std::optional<QString> MealDraft::rangeLine() const
{
    if (!range)
        return std::nullopt;
    QString line = u"예상 범위 "_s + *range;
    if (confidence)
        line += u" · 정확도 "_s + *confidence;
    return line + u" — 양이 다르면 고쳐 주세요"_s;
}

std::optional<QString> MealDraft::macrosLine() const
{
    // Summed in 64 bits, so three large ints cannot overflow.
    if (qint64(carbs) + protein + fat < 1)
        return std::nullopt;
    return u"탄수화물 "_s + QString::number(carbs) + u"g · 단백질 "_s + QString::number(protein)
        + u"g · 지방 "_s + QString::number(fat) + u'g';
}

void MealDraft::addCommonFood(const Diet::CommonFood &food)
{
    MealItem item;
    item.name = food.name;
    item.amount = food.amount;
    item.kcal = food.kcal;
    items.append(item);
    // Only the first food names an untitled meal; later ones and a title already typed leave it
    // alone.
    if (title.isEmpty())
        title = food.name;
}

void MealDraft::addEmptyItem()
{
    items.append(MealItem());
}

void MealDraft::removeItem(const QUuid &itemID)
{
    items.removeIf([&itemID](const MealItem &item) { return item.id == itemID; });
}

void MealDraft::dropEmptyItems()
{
    items.removeIf(
        [](const MealItem &item) { return PlainText::trimmed(item.name).isEmpty() && item.kcal == 0; });
}

DietLog *MealDraft::save(ModelContext &context, Defaults &defaults, const QDateTime &now)
{
    DietLog *record = existing;
    // The new record is not kept in `existing`, so each save() of a draft without a record inserts
    // another one.
    if (!record)
        record = context.insert(std::make_unique<DietLog>(DietLog::Kind::meal, date, now));
    // Has to come before setItems() and setKcal(), so that the stored list and the stored total
    // agree. If it drops the last item, total() falls back to manualKcal.
    dropEmptyItems();
    record->setDate(date);
    record->setMealRaw(static_cast<int>(meal));
    record->setTitle(title.trimmed());
    record->setItems(items);
    record->setKcal(total());
    record->setPhoto(photo);
    record->setSource(source);
    record->setComment(comment);
    record->setCarbsG(carbs);
    record->setProteinG(protein);
    record->setFatG(fat);
    record->setUpdatedAt(now);
    context.save();
    Diet::ensureTodayTask(context, defaults, now);
    return record;
}

void MealDraft::remove(DietLog &record, ModelContext &context, Defaults &defaults, const QDateTime &now)
{
    context.remove(&record);
    context.save();
    Diet::ensureTodayTask(context, defaults, now);
}

namespace MealDrafts {

QString commonFoodLabel(const Diet::CommonFood &food)
{
    return food.name + u" · "_s + food.amount + u" · "_s + QString::number(food.kcal) + u"kcal"_s;
}

std::optional<int> typedKcal(const QString &text)
{
    return NumberText::integer(text, -MealDraft::maxKcal, MealDraft::maxKcal);
}

} // namespace MealDrafts
