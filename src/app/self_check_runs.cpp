/*
 * Runs the self-check chosen on the command line and passes its status to the callback. Each case
 * builds the helpers its check needs as locals, runs the check to its end and calls finished while
 * those locals still exist. The call to start therefore returns only after the status has been
 * reported.
 */
#include "app/self_check_runs.h"

#include "app/selftest/diagnostic_runs.h"
#include "app/selftest/logic_self_test.h"
#include "app/selftest/speech_self_test.h"
#include "app/selftest/sync_self_test.h"
#include "core/store/persistence_controller.h"
#include "core/tasks/task_language_model.h"
#include "core/voice/spoken_audio.h"
#include "linux/desktop_live_speech.h"
#include "linux/espeak_speech_synthesizer.h"
#include "linux/linux_notification_center.h"
#include "linux/media_sound_player.h"
#include "platform/api/day_watch.h"
#include "platform/api/system_clock.h"

#include <QProcessEnvironment>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace SelfCheckRuns {

void start(const Entry::Selection &selection, const std::function<void(int status)> &finished)
{
    QTextStream out(stdout);
    SystemClock clock;
    switch (selection.run) {
    case Entry::Run::logicSelfTest:
        finished(LogicSelfTest::run(out, clock));
        return;
    case Entry::Run::syncSelfTest:
        finished(SyncSelfTest::run(
            out, selection.parameter, SyncSelfTest::inviteFrom(QProcessEnvironment::systemEnvironment())));
        return;
    case Entry::Run::aiSelfTest:
        finished(AISelfTest::run(selection.parameter, TaskLanguageModel::unavailable(), clock));
        return;
    // The braces give the locals their own scope; without them a later case label would jump past
    // their initialisation, which C++ forbids.
    case Entry::Run::voiceSelfTest: {
        EspeakSpeechSynthesizer speech;
        finished(VoiceSelfTest::run(selection.parameter, speech, SpokenAudio::soundsDirectory()));
        return;
    }
    case Entry::Run::notifSelfTest: {
        // The program's own queue, read from its file; nothing is shown or changed.
        MediaSoundPlayer sounds;
        // The center is built from the sounds and the day watch, so it comes after them and, as
        // locals die in reverse order, goes before them.
        DayWatch day(clock);
        const LinuxNotificationCenter center(
            day, sounds, PersistenceController::appSupportDirectory(), SpokenAudio::soundsDirectory());
        finished(NotificationSelfTest::run(
            selection.parameter, NotificationSelfTest::askServer(), center, center.delivered()));
        return;
    }
    case Entry::Run::speechSelfTest: {
        const std::unique_ptr<SpeechSelfTest::Machine> machine = SpeechSelfTest::desktop();
        DesktopLiveSpeech live;
        EspeakSpeechSynthesizer espeak;
        finished(SpeechSelfTest::run(selection.parameter, selection.sample, *machine, live, espeak));
        return;
    }
    case Entry::Run::app:
        break;
    }
    // Only a selection without a self-check gets here. It still reports a status, a failing one,
    // because the caller's event loop ends only through the callback.
    finished(1);
}

} // namespace SelfCheckRuns
