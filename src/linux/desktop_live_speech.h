#pragma once

#include "platform/api/live_speech.h"

#include <QLocale>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QTextToSpeech;

// Live speech through Qt TextToSpeech's speech-dispatcher engine, in Korean. The engine starts at
// the first sentence, never at start-up, on a thread of its own where it stays: speech-dispatcher
// may take seconds to come up, which the window never waits for (the sentences said meanwhile are
// left to espeak-ng). Its voice, rate and output module stay the ones the user set for the desktop,
// unless that voice does not speak Korean, when its first Korean voice speaks. Called from the main
// thread only.
class DesktopLiveSpeech : public LiveSpeech
{
public:
    // The engine of speech-dispatcher among Qt's text-to-speech engines.
    static inline const QString engineName = QStringLiteral("speechd");

    struct Voice
    {
        QString name;
        QLocale locale;
    };
    // What a running engine offers: the voice it speaks in unasked, and its voices for Korean.
    struct Offer
    {
        Voice current;
        QList<Voice> korean;
    };
    struct Choice
    {
        QString engine;
        QString voice;
        bool operator==(const Choice &) const = default;
    };
    // The engine and voice that say Korean, given the engines installed and what one offers once
    // started (nothing when it cannot start, as speech-dispatcher's without the service). None
    // when speech-dispatcher's engine is missing, cannot start or has no Korean voice.
    static std::optional<Choice> choose(
        const QStringList &engines, const std::function<std::optional<Offer>(const QString &engine)> &offer);

    DesktopLiveSpeech();
    // Waits for the engine's thread, which ends with the engine.
    ~DesktopLiveSpeech() override;

    // Also false while the engine is still starting: that sentence is spoken another way.
    bool say(const QString &text) override;
    void stop() override;
    // Waits until the engine has started (for the diagnostic run, which shows no window).
    QString voiceName() override;

private:
    // Starts the engine's thread once; the engine follows there.
    void startThread();
    // On the engine's thread: starts the engine and sets its Korean voice, or leaves none.
    void startEngine();

    QThread m_thread;
    // Lives on m_thread once it runs: every call to the engine runs there, in the order made.
    std::unique_ptr<QObject> m_home;
    // Made, used and deleted on m_thread.
    std::unique_ptr<QTextToSpeech> m_engine;
    // Set on m_thread before m_started.
    std::optional<Choice> m_choice;
    std::atomic<bool> m_started = false;
    // A Korean voice is there and the service has not failed since.
    std::atomic<bool> m_speaks = false;
};
