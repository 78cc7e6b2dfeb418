#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Clock;
class NotificationCenter;
class SpeechSynthesizer;
class TaskLanguageModel;

// The diagnostic runs a developer starts on a real machine: each writes a plain-text report (lines
// joined by "\n", "done" last, written whole with mode 0600) and prints nothing. A failed check
// shows only in the report; a report that cannot be written is skipped. Main thread; they spin the
// event loop while they wait.
namespace DiagnosticReport {

// Writes the lines as the report at `path`, replacing an older one once the new one is complete;
// a missing folder is made private to the user. False when it could not be written.
bool write(const QString &path, const QStringList &lines);

} // namespace DiagnosticReport

namespace AISelfTest {

// The seven sentences read by the language model (when usable) and the quick-add rules, each with
// the time it took, the fields read and the line written back.
int run(const QString &output, const std::shared_ptr<TaskLanguageModel> &model, Clock &clock);

} // namespace AISelfTest

namespace VoiceSelfTest {

// The Korean voice and one reminder sentence rendered to a notification sound in `soundsFolder`.
int run(const QString &output, SpeechSynthesizer &synthesizer, const QString &soundsFolder);

// The length of a PCM WAV file in seconds; 0 when it cannot be read as one.
double waveSeconds(const QString &path);

} // namespace VoiceSelfTest

namespace NotificationSelfTest {

// What the desktop's notification server offers, as the program reads it.
struct ServerFacts
{
    bool answers = false; // the server is on the session bus and answered
    QString name; // its name and version as it gives them
    QStringList capabilities;
};

// Asks org.freedesktop.Notifications on the session bus.
ServerFacts askServer();

// The permission and settings codes the program derives from `server`, the pending requests of
// `center` and the notifications it showed (newest first).
int run(const QString &output, const ServerFacts &server, const NotificationCenter &center,
    const QList<std::pair<QDateTime, QString>> &delivered);

} // namespace NotificationSelfTest
