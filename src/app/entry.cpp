#include "app/entry.h"

#include "app/brindlewick_app.h"
#include "app/self_check_runs.h"
#include "linux/media_memo_recorder.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct SwitchRow
{
    Entry::Run run;
    const char16_t *name;
    const char16_t *defaultParameter;
    // The default parameter is a report's file name in the private report folder.
    bool isReport;
};

// Searched in this order; "--logic-selftest" only when none of the others occurs.
constexpr std::array switchTable{
    SwitchRow{Entry::Run::syncSelfTest, u"--sync-selftest", u"http://127.0.0.1:8787", false},
    SwitchRow{Entry::Run::aiSelfTest, u"--ai-selftest", u"ai-selftest.txt", true},
    SwitchRow{Entry::Run::voiceSelfTest, u"--voice-selftest", u"voice-selftest.txt", true},
    SwitchRow{Entry::Run::notifSelfTest, u"--notif-selftest", u"notif-selftest.txt", true},
    SwitchRow{Entry::Run::speechSelfTest, u"--speech-selftest", u"speech-selftest.txt", true},
    SwitchRow{Entry::Run::logicSelfTest, u"--logic-selftest", u"", false},
};

} // namespace

namespace Entry {

QString switchOf(Run run)
{
    for (const SwitchRow &row : switchTable) {
        if (row.run == run)
            return QString::fromUtf16(row.name);
    }
    return {};
}

QString reportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/Brindlewick/reports"_s;
}

Selection select(const QStringList &arguments)
{
    for (const SwitchRow &row : switchTable) {
        const qsizetype at = arguments.indexOf(QString::fromUtf16(row.name));
        if (at < 0)
            continue;
        const QString fallback = QString::fromUtf16(row.defaultParameter);
        Selection selection{
            row.run, row.isReport ? reportFolder() + u'/' + fallback : fallback, std::nullopt};
        if (row.run == Run::logicSelfTest)
            return selection;
        if (at + 1 < arguments.size())
            selection.parameter = arguments.at(at + 1);
        if (row.run == Run::speechSelfTest && at + 2 < arguments.size())
            selection.sample = arguments.at(at + 2);
        return selection;
    }
    return {};
}

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const Selection selection = select(arguments);
    MediaMemoRecorder::rankEncoder();
    if (selection.run == Run::app)
        return BrindlewickApp::main(argc, argv);

    // A self-check opens no window and needs no display, but fonts, text layout and painting (the
    // PDF checks) need a GUI application: it runs on the offscreen platform. The job starts once the
    // event loop runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTimer::singleShot(0, &app,
        [selection] { SelfCheckRuns::start(selection, [](int status) { QCoreApplication::exit(status); }); });
    return app.exec();
}

} // namespace Entry
