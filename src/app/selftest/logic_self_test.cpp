/*
 * Runs the groups of checks one after another on a single shared state and turns the number of
 * failures into a summary line and an exit code. A failed check does not stop the run; the later
 * groups still execute.
 */
#include "app/selftest/logic_self_test.h"

#include "app/selftest/logic_checks.h"
#include "core/store/dates.h"
#include "core/store/private_files.h"

using namespace Qt::StringLiterals;

namespace LogicSelfTest {

QList<Group> standardGroups()
{
    // The fixed order of the run.
    return {
        LogicChecks::quickAdd,
        LogicChecks::noteText,
        LogicChecks::speechRestart,
        LogicChecks::spokenCapture,
        LogicChecks::spokenSentences,
        LogicChecks::dietPlan,
        LogicChecks::titleOrder,
        LogicChecks::sampleData,
        LogicChecks::repeatRules,
        LogicChecks::tables,
        LogicChecks::markdownEditing,
        LogicChecks::exportFormats,
        LogicChecks::shapes,
        LogicChecks::ink,
        LogicChecks::pdfExport,
        LogicChecks::backupArchive,
    };
}

int run(QTextStream &out, const Clock &clock, const QList<Group> &groups)
{
    CheckReporter reporter(out);
    // A fixed moment instead of the real clock, since expected results such as "next Friday" are
    // written out as dates.
    const QDateTime now = Dates::make(2026, 10, 16, 10);
    // Every group gets this same object by reference, so a change one group made would reach the
    // next.
    Run state{reporter, now, Dates::startOfDay(now), {u"개인금융부"_s, u"Brindlewick 둘러보기"_s},
        PrivateFiles::scratchDirectory(u"selftest"_s), clock};
    for (const Group &group : groups)
        group(state);

    if (reporter.failures() == 0)
        out << u"모든 로직 점검 통과"_s << '\n';
    else
        out << u"실패 "_s << reporter.failures() << u"건"_s << '\n';
    out.flush();
    return reporter.failures() == 0 ? 0 : 1;
}

} // namespace LogicSelfTest
