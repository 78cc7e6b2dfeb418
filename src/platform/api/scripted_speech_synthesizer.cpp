/*
 * Answers synthesis requests with generated samples through promises. synthesize() either answers
 * before it returns or parks the promise, and release() later runs the parked ones through the
 * same answer(), so voice and length settings count at the moment of answering.
 */
#include "platform/api/scripted_speech_synthesizer.h"

#include <QtEndian>
#include <cmath>

using namespace Qt::StringLiterals;

ScriptedSpeechSynthesizer::~ScriptedSpeechSynthesizer() = default;

QFuture<std::optional<SpeechAudio>> ScriptedSpeechSynthesizer::synthesize(const QString &text)
{
    m_texts.append(text);
    QPromise<std::optional<SpeechAudio>> promise;
    QFuture<std::optional<SpeechAudio>> future = promise.future();
    promise.start();
    if (m_held)
        m_heldSentences.push_back({text, std::move(promise)});
    else
        answer(text, promise);
    return future;
}

QString ScriptedSpeechSynthesizer::voiceName()
{
    return m_voiceInstalled ? u"scripted"_s : QString();
}

SpeechAudio ScriptedSpeechSynthesizer::audio(const QString &text) const
{
    const double seconds = m_seconds.value(text, secondsPerCharacter * double(text.size()));
    // Three characters without a set length give 0.3 s, so 4800 frames and 9600 bytes.
    const auto frames = static_cast<qsizetype>(std::lround(seconds * sampleRate));
    QByteArray samples(frames * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    for (qsizetype i = 0; i < frames; ++i)
        qToUnaligned(sampleValue, samples.data() + i * qsizetype(sizeof(qint16)));
    return {samples, sampleRate};
}

void ScriptedSpeechSynthesizer::setSeconds(const QString &text, double seconds)
{
    m_seconds.insert(text, seconds);
}

void ScriptedSpeechSynthesizer::release()
{
    // The list is emptied first, so a continuation that calls synthesize() while held adds to a
    // fresh list and not to the one being walked.
    std::vector<Held> held = std::move(m_heldSentences);
    m_heldSentences.clear();
    for (Held &sentence : held)
        answer(sentence.text, sentence.promise);
}

void ScriptedSpeechSynthesizer::answer(
    const QString &text, QPromise<std::optional<SpeechAudio>> &promise) const
{
    if (!promise.isCanceled())
        promise.addResult(m_voiceInstalled ? std::optional(audio(text)) : std::nullopt);
    // Finished even when cancelled, so that whoever waits on the future is let go.
    promise.finish();
}
