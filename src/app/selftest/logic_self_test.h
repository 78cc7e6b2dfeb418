#pragma once

#include "app/selftest/check_reporter.h"
#include "platform/api/clock.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QTextStream>
#include <functional>

// "--logic-selftest": fixed checks of the program's own logic against a fixed reference time, with
// no network and none of the user's data. One line per check, then "모든 로직 점검 통과" or
// "실패 N건".
namespace LogicSelfTest {

// What every group of checks shares.
struct Run
{
    CheckReporter &reporter;
    QDateTime now; // 2026-10-16 10:00 local time, a Friday
    QDateTime today; // the start of now's day
    QStringList projects; // the existing project names some quick-add checks pass
    QString scratchDirectory; // private folder for throw-away stores
    const Clock &clock; // the program's clock, for the one check on the real day

    void check(bool holds, const QString &label) { reporter.check(holds, label); }
};

using Group = std::function<void(Run &)>;

// The groups in their fixed order.
QList<Group> standardGroups();

// Runs the groups and prints the summary; 0 when every check held, else 1.
int run(QTextStream &out, const Clock &clock, const QList<Group> &groups = standardGroups());

} // namespace LogicSelfTest
