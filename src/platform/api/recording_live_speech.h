#pragma once

#include "platform/api/live_speech.h"

#include <QStringList>

// A speech service that only writes down what it was told, for tests: "say <text>" and "stop" in
// order. Without a voice it refuses every sentence, as a desktop without a Korean voice does.
class RecordingLiveSpeech : public LiveSpeech
{
public:
    RecordingLiveSpeech() = default;

    bool say(const QString &text) override;
    void stop() override;
    QString voiceName() override { return voice; }

    QString voice = QStringLiteral("speechd Korean");
    QStringList events;
};
