#pragma once

#include "platform/api/speech_recognizer.h"

#include <QList>
#include <QPointer>

// A recognition that answers what a test tells it to and records the audio it was given.
class ScriptedRecognition : public SpeechRecognition
{
    Q_OBJECT

public:
    explicit ScriptedRecognition(bool punctuation)
        : m_punctuation(punctuation)
    { }

    void append(const AudioChunk &chunk) override { m_frames += chunk.frames(); }
    void endAudio() override { m_audioEnded = true; }
    void cancel() override { m_cancelled = true; }

    void answer(const QString &text, bool isFinal = false, bool failed = false)
    {
        Q_EMIT answered(text, isFinal, failed);
    }
    bool punctuation() const { return m_punctuation; }
    qint64 frames() const { return m_frames; }
    bool audioEnded() const { return m_audioEnded; }
    bool cancelled() const { return m_cancelled; }

private:
    bool m_punctuation;
    qint64 m_frames = 0;
    bool m_audioEnded = false;
    bool m_cancelled = false;
};

// A recogniser for tests and the speech diagnostic run: every recognition it begins is a
// ScriptedRecognition, kept in order while it lives.
class ScriptedSpeechRecognizer : public SpeechRecognizer
{
public:
    ScriptedSpeechRecognizer() = default;

    bool isAuthorized() override
    {
        ++m_authorizationAsks;
        return m_authorized;
    }
    bool isAvailable() const override { return m_available; }
    std::unique_ptr<SpeechRecognition> begin(bool punctuation) override
    {
        if (!m_available)
            return nullptr;
        auto recognition = std::make_unique<ScriptedRecognition>(punctuation);
        m_begun.append(recognition.get());
        return recognition;
    }

    void setAuthorized(bool authorized) { m_authorized = authorized; }
    void setAvailable(bool available) { m_available = available; }
    int authorizationAsks() const { return m_authorizationAsks; }
    int begun() const { return int(m_begun.size()); }
    // The recognition begun `index`-th (from 0), while it lives.
    ScriptedRecognition *recognition(int index) const { return m_begun.value(index); }
    ScriptedRecognition *latest() const { return m_begun.isEmpty() ? nullptr : m_begun.last().data(); }

private:
    bool m_authorized = true;
    bool m_available = true;
    int m_authorizationAsks = 0;
    QList<QPointer<ScriptedRecognition>> m_begun;
};
