#pragma once

#include "core/store/meal_item.h"
#include "core/store/persistent_model.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <array>
#include <optional>

// One entry of the diet diary: a weight measurement or a meal. Not Touchable: whoever changes a
// log sets updatedAt.
class DietLog : public PersistentModel
{
public:
    enum class Kind { weight = 0, meal = 1 };
    enum class Meal { breakfast = 0, lunch = 1, dinner = 2, snack = 3 };
    static constexpr std::array allMeals{Meal::breakfast, Meal::lunch, Meal::dinner, Meal::snack};

    // The stored properties in schema order.
    enum class Property {
        uid,
        kindRaw,
        date,
        weight,
        kcal,
        title,
        itemsJSON,
        mealRaw,
        carbsG,
        proteinG,
        fatG,
        source,
        comment,
        photo,
        photoID,
        createdAt,
        updatedAt,
    };

    // A new record, not yet in any context, of the moment `date`, created and updated at `now`
    // (the program's clock).
    DietLog(Kind kind, const QDateTime &date, const QDateTime &now);
    explicit DietLog(Restore) { }

    QUuid uid() const { return m_uid; }
    bool setUid(const QUuid &uid) { return assign(m_uid, uid, Property::uid); }
    int kindRaw() const { return m_kindRaw; }
    bool setKindRaw(int code) { return assign(m_kindRaw, code, Property::kindRaw); }
    QDateTime date() const { return m_date; }
    bool setDate(const QDateTime &date) { return assign(m_date, date, Property::date); }
    // Kilograms (weight records).
    double weight() const { return m_weight; }
    bool setWeight(double kg) { return assign(m_weight, kg, Property::weight); }
    int kcal() const { return m_kcal; }
    bool setKcal(int kcal) { return assign(m_kcal, kcal, Property::kcal); }
    QString title() const { return m_title; }
    bool setTitle(const QString &title) { return assign(m_title, title, Property::title); }
    QString itemsJSON() const { return m_itemsJSON; }
    bool setItemsJSON(const QString &json) { return assign(m_itemsJSON, json, Property::itemsJSON); }
    int mealRaw() const { return m_mealRaw; }
    bool setMealRaw(int code) { return assign(m_mealRaw, code, Property::mealRaw); }
    int carbsG() const { return m_carbsG; }
    bool setCarbsG(int grams) { return assign(m_carbsG, grams, Property::carbsG); }
    int proteinG() const { return m_proteinG; }
    bool setProteinG(int grams) { return assign(m_proteinG, grams, Property::proteinG); }
    int fatG() const { return m_fatG; }
    bool setFatG(int grams) { return assign(m_fatG, grams, Property::fatG); }
    // "manual", "ai", or empty when not set.
    QString source() const { return m_source; }
    bool setSource(const QString &source) { return assign(m_source, source, Property::source); }
    QString comment() const { return m_comment; }
    bool setComment(const QString &comment) { return assign(m_comment, comment, Property::comment); }
    // JPEG bytes of the meal photo's thumbnail.
    std::optional<QByteArray> photo() const { return m_photo; }
    bool setPhoto(const std::optional<QByteArray> &photo) { return assign(m_photo, photo, Property::photo); }
    // Blob key of the meal photo as exchanged through sync; empty for none.
    QString photoID() const { return m_photoID; }
    bool setPhotoID(const QString &id) { return assign(m_photoID, id, Property::photoID); }
    QDateTime createdAt() const { return m_createdAt; }
    bool setCreatedAt(const QDateTime &date) { return assign(m_createdAt, date, Property::createdAt); }
    QDateTime updatedAt() const { return m_updatedAt; }
    bool setUpdatedAt(const QDateTime &date) { return assign(m_updatedAt, date, Property::updatedAt); }

    // meal for kindRaw 1, weight for every other code.
    Kind kind() const;
    // The case of mealRaw 0 to 2; snack for every other code.
    Meal meal() const;
    // itemsJSON decoded afresh on every read (with new item ids); undecodable text reads as no
    // items and stays as it is. Writing changes itemsJSON alone.
    QList<MealItem> items() const;
    bool setItems(const QList<MealItem> &items);

    static std::optional<Meal> mealFromCode(int code);
    // The meal the local hour of `date` suggests: 4-9 breakfast, 10-14 lunch, 17-21 dinner,
    // snack otherwise.
    static Meal guessMeal(const QDateTime &date);

private:
    QUuid m_uid;
    int m_kindRaw = 0;
    QDateTime m_date;
    double m_weight = 0;
    int m_kcal = 0;
    QString m_title;
    QString m_itemsJSON;
    int m_mealRaw = 0;
    int m_carbsG = 0;
    int m_proteinG = 0;
    int m_fatG = 0;
    QString m_source;
    QString m_comment;
    std::optional<QByteArray> m_photo;
    QString m_photoID;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
};
