#include "app/self_check_runs.h"

#include "app/selftest/logic_self_test.h"

#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace SelfCheckRuns {

void start(const Entry::Selection &selection, const std::function<void(int status)> &finished)
{
    if (selection.run == Entry::Run::logicSelfTest) {
        QTextStream out(stdout);
        finished(LogicSelfTest::run(out));
        return;
    }
    // The other runs are not part of this build yet: say so and fail, so that no script mistakes
    // the missing run for a passing one.
    const QString line = u"✗ "_s + Entry::switchOf(selection.run) + u": 이 빌드에는 아직 없는 검사입니다"_s;
    std::fputs((line + u'\n').toUtf8().constData(), stdout);
    std::fflush(stdout);
    finished(1);
}

} // namespace SelfCheckRuns
