/*
 * Speaks Korean through one lazily started Qt TextToSpeech engine. say() and voiceName() go
 * through engine(), which on its first call starts the engine, lets choose() pick a voice and
 * keeps the outcome for good. choose() itself touches no engine: it sees only names and an offer
 * callback, so the choice can be run without a speech service.
 */
#include "platform/desktop_live_speech.h"

#include <QTextToSpeech>
#include <QVoice>

namespace {

bool isKorean(const QLocale &locale)
{
    return locale.language() == QLocale::Korean;
}

// Every Korean voice of a started engine: its voices are listed per locale.
QList<QVoice> koreanVoices(QTextToSpeech &engine)
{
    // Listing voices means switching the engine's locale, so the earlier one is put back at the
    // end.
    const QLocale before = engine.locale();
    QList<QVoice> voices;
    for (const QLocale &locale : engine.availableLocales()) {
        if (!isKorean(locale))
            continue;
        engine.setLocale(locale);
        voices.append(engine.availableVoices());
    }
    engine.setLocale(before);
    return voices;
}

} // namespace

std::optional<DesktopLiveSpeech::Choice> DesktopLiveSpeech::choose(
    const QStringList &engines, const std::function<std::optional<Offer>(const QString &engine)> &offer)
{
    if (!engines.contains(engineName))
        return std::nullopt;
    // Called only once the engine is known to be installed, as the callback may start it.
    const std::optional<Offer> offered = offer(engineName);
    if (!offered)
        return std::nullopt;
    // A Korean voice that is already current wins over the list, which keeps the user's own pick.
    if (isKorean(offered->current.locale) && !offered->current.name.isEmpty())
        return Choice{engineName, offered->current.name};
    for (const Voice &voice : offered->korean) {
        if (isKorean(voice.locale) && !voice.name.isEmpty())
            return Choice{engineName, voice.name};
    }
    return std::nullopt;
}

DesktopLiveSpeech::DesktopLiveSpeech() = default;

DesktopLiveSpeech::~DesktopLiveSpeech() = default;

QTextToSpeech *DesktopLiveSpeech::engine()
{
    if (m_started)
        return m_choice ? m_engine.get() : nullptr;
    // Set before the attempt, so a failed start is not tried again at the next sentence.
    m_started = true;
    QList<QVoice> voices;
    // The callback also fills m_engine and `voices`, which the code after choose() relies on.
    m_choice = choose(QTextToSpeech::availableEngines(), [&](const QString &name) -> std::optional<Offer> {
        m_engine = std::make_unique<QTextToSpeech>(name);
        if (m_engine->state() == QTextToSpeech::Error)
            return std::nullopt;
        // The voice it speaks in unasked, read before the Korean voices are looked up.
        Offer offer{{m_engine->voice().name(), m_engine->voice().locale()}, {}};
        voices = koreanVoices(*m_engine);
        for (const QVoice &voice : voices)
            offer.korean.append({voice.name(), voice.locale()});
        return offer;
    });
    if (!m_choice) {
        m_engine.reset();
        return nullptr;
    }
    // Switching locales may have left another voice selected, so the name is compared afresh and
    // the voice set only if it differs.
    if (m_engine->voice().name() != m_choice->voice) {
        for (const QVoice &voice : voices) {
            if (voice.name() == m_choice->voice) {
                m_engine->setLocale(voice.locale());
                m_engine->setVoice(voice);
                break;
            }
        }
    }
    return m_engine.get();
}

bool DesktopLiveSpeech::say(const QString &text)
{
    QTextToSpeech *speech = engine();
    // A service that went away since (speech-dispatcher stopped) leaves the sentence to espeak-ng.
    if (!speech || speech->state() == QTextToSpeech::Error)
        return false;
    // A new sentence replaces the one being spoken instead of queueing behind it.
    speech->stop();
    speech->say(text);
    return true;
}

void DesktopLiveSpeech::stop()
{
    // Bypasses engine(), so a stop before the first sentence does not start the service.
    if (m_engine && m_choice)
        m_engine->stop();
}

QString DesktopLiveSpeech::voiceName()
{
    return engine() ? m_choice->engine + u' ' + m_choice->voice : QString();
}
