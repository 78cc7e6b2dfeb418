#pragma once

#include <QList>
#include <QString>

// The frequent foods the meal editor offers, with a usual portion and its energy.
namespace Diet {

struct CommonFood
{
    QString name; // unique in the list
    QString amount;
    int kcal = 0;
    bool operator==(const CommonFood &) const = default;
};

// The 30 foods in menu order, from 공깃밥 to 소주.
const QList<CommonFood> &commonFoods();

} // namespace Diet
