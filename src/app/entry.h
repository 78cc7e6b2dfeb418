#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where the process starts: one of the self-check runs, chosen from the command line alone, or the
// interactive application.
namespace Entry {

// The self-check switches in the order they are searched; the order on the command line plays no
// part.
enum class Run { app, syncSelfTest, aiSelfTest, voiceSelfTest, notifSelfTest, speechSelfTest, logicSelfTest };

struct Selection
{
    Run run = Run::app;
    // The server address of the sync check, the report path of the four diagnostic runs.
    QString parameter;
    // The sample audio file of the speech run.
    std::optional<QString> sample;

    bool operator==(const Selection &) const = default;
};

// The switch of a run ("--sync-selftest" ...); empty for the application.
QString switchOf(Run run);

// Where the diagnostic runs put their reports unless told otherwise: "Brindlewick/reports" in the
// user's cache folder, private to the user (never the shared temporary folder).
QString reportFolder();

// Chooses the run from the process arguments, the program path first. The parameter is the word
// right after the first occurrence of the switch, taken literally; the run's default applies when
// the switch is the last word.
Selection select(const QStringList &arguments);

// Runs the chosen self-check without a display, or the application; gives the process status.
int main(int argc, char **argv);

} // namespace Entry
