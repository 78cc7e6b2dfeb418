#pragma once

#include "core/diet/health_sync.h"

#include <QDateTime>
#include <QString>
#include <optional>

class Defaults;
class DietLog;
class ModelContext;

// The weight sheet's arithmetic: a weight in tenths of a kilogram, stepped by 0.1 kg, saved
// between 20 and 400 kg.
namespace WeightEntry {

inline constexpr double lowestSaved = 20;
inline constexpr double highestSaved = 400;

// To one decimal, halves away from zero (72.35 gives 72.4).
double tenths(double kg);
// One tenth less, never below 2.0 kg.
double stepDown(double kg);
// One tenth more, without an upper stop.
double stepUp(double kg);
bool canSave(double kg);

// A weight the health store measured that the sheet offers to copy in: shown while it differs
// from the entered weight by more than 0.05 kg.
struct CopyOffer
{
    QString label; // "건강 앱 값 쓰기 · 72.4kg (1/14 (수))"
    double kg = 0; // to one decimal
    QDateTime date;
};
std::optional<CopyOffer> copyOffer(const std::optional<HealthSync::Weight> &measured, double entered);

// Stores a weight record of `kg` at `date`, saves (a failed save is dropped) and brings today's
// workout task up to date. Gives the record.
DietLog *save(
    ModelContext &context, Defaults &defaults, double kg, const QDateTime &date, const QDateTime &now);

} // namespace WeightEntry
