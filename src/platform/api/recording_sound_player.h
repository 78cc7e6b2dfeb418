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
    QStringList played() const { return m_played; }

private:
    QStringList m_played;
};
