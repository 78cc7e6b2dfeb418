#pragma once

#include "platform/api/sound_player.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <memory>

// Plays sounds through Qt Multimedia on the default audio output.
class MediaSoundPlayer : public SoundPlayer
{
    Q_OBJECT

public:
    explicit MediaSoundPlayer(QObject *parent = nullptr);

    void play(const QString &path) override;
    void stop() override;

private:
    // Made on the first sound: setting up the media back end costs a start that plays none.
    void makePlayer();

    std::unique_ptr<QAudioOutput> m_output;
    std::unique_ptr<QMediaPlayer> m_player;
};
