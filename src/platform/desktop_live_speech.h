#pragma once

#include "platform/api/live_speech.h"

#include <QLocale>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QTextToSpeech;

// Live speech through Qt TextToSpeech's speech-dispatcher engine, in Korean. The engine is started
// at the first sentence (speech-dispatcher may take a moment to come up), never at start-up; its
// voice, rate and output module stay the ones the user set for the desktop, unless that voice does
// not speak Korean, when its first Korean voice speaks.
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
    ~DesktopLiveSpeech() override;

    bool say(const QString &text) override;
    void stop() override;
    QString voiceName() override;

private:
    // Starts the engine once and sets its Korean voice; null when there is none.
    QTextToSpeech *engine();

    std::unique_ptr<QTextToSpeech> m_engine;
    std::optional<Choice> m_choice;
    bool m_started = false;
};
