#pragma once

#include "platform/api/sound_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>

// Plays sounds through Qt Multimedia on the default audio output.
class MediaSoundPlayer : public SoundPlayer
{
    Q_OBJECT

public:
    explicit MediaSoundPlayer(QObject *parent = nullptr);

    void play(const QString &path) override;
    void stop() override;

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};
