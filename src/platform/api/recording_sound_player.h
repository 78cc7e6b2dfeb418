#pragma once

#include "platform/api/sound_player.h"

#include <QStringList>

// Plays nothing and keeps the paths it was asked to play, in order. Tests use it.
class RecordingSoundPlayer : public SoundPlayer
{
    Q_OBJECT

public:
    using SoundPlayer::SoundPlayer;

    void play(const QString &path) override { m_played.append(path); }
    void stop() override { ++m_stops; }
    QStringList played() const { return m_played; }
    int stops() const { return m_stops; }
    // As if the sound playing came to its end, or turned out to be no sound.
    void end(bool played = true) { Q_EMIT finished(played); }

private:
    QStringList m_played;
    int m_stops = 0;
};
