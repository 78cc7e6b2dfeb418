/*
 * Runs a text-to-speech engine on a thread of its own and hands it work as calls queued on m_home.
 * The first say() or voiceName() starts the thread, where startEngine() makes the engine, picks a
 * Korean voice through choose() and then raises m_started. The calling thread never touches
 * m_engine; it reads the two atomics, and m_choice only after m_started is true.
 */
#include "linux/desktop_live_speech.h"

#include <QTextToSpeech>
#include <QVoice>

using namespace Qt::StringLiterals;

namespace {

bool isKorean(const QLocale &locale)
{
    return locale.language() == QLocale::Korean;
}

// Every Korean voice of a started engine: its voices are listed per locale.
QList<QVoice> koreanVoices(QTextToSpeech &engine)
{
    // availableVoices() answers for the engine's current locale, so the locale is switched for
    // each lookup and put back afterwards.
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
    // The offer is asked for only when the engine is installed, since asking starts it.
    if (!engines.contains(engineName))
        return std::nullopt;
    const std::optional<Offer> offered = offer(engineName);
    if (!offered)
        return std::nullopt;
    // A current voice that speaks Korean wins even if another stands first in the list; otherwise
    // the first Korean voice with a name is taken.
    if (isKorean(offered->current.locale) && !offered->current.name.isEmpty())
        return Choice{engineName, offered->current.name};
    for (const Voice &voice : offered->korean) {
        if (isKorean(voice.locale) && !voice.name.isEmpty())
            return Choice{engineName, voice.name};
    }
    return std::nullopt;
}

DesktopLiveSpeech::DesktopLiveSpeech() = default;

DesktopLiveSpeech::~DesktopLiveSpeech()
{
    if (!m_home)
        return;
    // After whatever was asked of it, the engine goes on its own thread, and the thread with it.
    QMetaObject::invokeMethod(m_home.get(), [this] {
        m_engine.reset();
        m_thread.quit();
    });
    // The queued call uses this object's members, so they must stay alive until the thread has
    // ended.
    m_thread.wait();
}

void DesktopLiveSpeech::startThread()
{
    if (m_home)
        return;
    m_home = std::make_unique<QObject>();
    m_thread.setObjectName(u"speech"_s);
    m_home->moveToThread(&m_thread);
    m_thread.start();
    // Queued before any other call, so the engine is set up before a sentence can reach it.
    QMetaObject::invokeMethod(m_home.get(), [this] { startEngine(); });
}

void DesktopLiveSpeech::startEngine()
{
    QList<QVoice> voices;
    std::optional<Choice> choice
        = choose(QTextToSpeech::availableEngines(), [&](const QString &name) -> std::optional<Offer> {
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
    if (!choice) {
        m_engine.reset();
    } else {
        // The lookup in koreanVoices() changed the locale, so the engine may have left the chosen
        // voice even if it began with it.
        if (m_engine->voice().name() != choice->voice) {
            for (const QVoice &voice : voices) {
                if (voice.name() == choice->voice) {
                    m_engine->setLocale(voice.locale());
                    m_engine->setVoice(voice);
                    break;
                }
            }
        }
        // While the service is away (speech-dispatcher stopped), sentences are left to espeak-ng.
        QObject::connect(m_engine.get(), &QTextToSpeech::stateChanged, m_home.get(),
            [this](QTextToSpeech::State state) { m_speaks = state != QTextToSpeech::Error; });
    }
    m_choice = choice;
    m_speaks = choice.has_value();
    // Raised last: whoever sees it true also sees the choice and m_speaks set above. The notify
    // wakes a waiting voiceName().
    m_started = true;
    m_started.notify_all();
}

bool DesktopLiveSpeech::say(const QString &text)
{
    startThread();
    if (!m_started || !m_speaks)
        return false;
    QMetaObject::invokeMethod(m_home.get(), [this, text] {
        // A new sentence cuts off the one being spoken.
        m_engine->stop();
        m_engine->say(text);
    });
    return true;
}

void DesktopLiveSpeech::stop()
{
    // Never starts the thread; m_started being true also means m_home exists.
    if (m_started && m_speaks)
        QMetaObject::invokeMethod(m_home.get(), [this] { m_engine->stop(); });
}

QString DesktopLiveSpeech::voiceName()
{
    startThread();
    // Blocks only while the flag is still false.
    m_started.wait(false);
    return m_speaks ? m_choice->engine + u' ' + m_choice->voice : QString();
}
