#pragma once

#include "platform/api/audio_input.h"

#include <QObject>
#include <QString>
#include <memory>

// One recognition: audio goes in, Korean text comes out as the recogniser hears it.
class SpeechRecognition : public QObject
{
    Q_OBJECT

public:
    virtual void append(const AudioChunk &chunk) = 0;
    // No more audio comes; the last answer follows.
    virtual void endAudio() = 0;
    // Ends the recognition without a last answer.
    virtual void cancel() = 0;

Q_SIGNALS:
    // The best text heard so far (a null text when this answer has none), whether it is the last
    // one of this recognition, and whether an error ended it.
    void answered(const QString &text, bool isFinal, bool failed);

protected:
    using QObject::QObject;
};

// The recogniser of spoken Korean. A backend must run on this machine: no audio leaves it.
// Main thread only.
class SpeechRecognizer
{
public:
    virtual ~SpeechRecognizer() = default;
    SpeechRecognizer(const SpeechRecognizer &) = delete;
    SpeechRecognizer &operator=(const SpeechRecognizer &) = delete;

    // Whether the user lets the program use speech recognition.
    virtual bool isAuthorized() = 0;
    // Whether Korean can be recognised now.
    virtual bool isAvailable() const = 0;
    // A new recognition; nothing when the recogniser is not available.
    virtual std::unique_ptr<SpeechRecognition> begin(bool punctuation) = 0;

protected:
    SpeechRecognizer() = default;
};

// The recogniser of a machine without one for Korean: it is never available.
class UnavailableSpeechRecognizer : public SpeechRecognizer
{
public:
    UnavailableSpeechRecognizer() = default;

    bool isAuthorized() override { return true; }
    bool isAvailable() const override { return false; }
    std::unique_ptr<SpeechRecognition> begin(bool) override { return nullptr; }
};
