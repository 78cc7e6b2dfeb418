/*
 * Keeps the playing name and the missing name in step with one sound player. A tap on a new name
 * checks its file before it is played, and the player's finished signal later empties the playing
 * name.
 */
#include "core/voice/voice_memo_player.h"

#include "platform/api/sound_player.h"

#include <QFile>
#include <optional>

VoiceMemoPlayer::VoiceMemoPlayer(const VoiceMemos &memos, SoundPlayer &player, QObject *parent)
    : QObject(parent)
    , m_memos(memos)
    , m_player(player)
{
    connect(&m_player, &SoundPlayer::finished, this, [this](bool played) {
        // The name goes to setMissing() before setPlaying() empties it. A failure reported once
        // nothing plays marks nothing.
        if (!played && !m_playingName.isEmpty())
            setMissing(m_playingName);
        setPlaying(QString());
    });
}

void VoiceMemoPlayer::toggle(const QString &name)
{
    if (!m_playingName.isEmpty() && m_playingName == name) {
        stop();
        return;
    }
    stop();
    const std::optional<QString> path = m_memos.path(name);
    QFile file(path.value_or(QString()));
    // An empty file counts as missing too; without a path the test ends before the open.
    if (!path || !file.open(QIODevice::ReadOnly) || file.size() == 0) {
        setMissing(name);
        return;
    }
    m_player.play(*path);
    setPlaying(name);
}

void VoiceMemoPlayer::stop()
{
    if (m_playingName.isEmpty())
        return;
    m_player.stop();
    setPlaying(QString());
}

void VoiceMemoPlayer::setPlaying(const QString &name)
{
    if (name == m_playingName)
        return;
    m_playingName = name;
    Q_EMIT playingChanged();
}

void VoiceMemoPlayer::setMissing(const QString &name)
{
    if (name == m_missingName)
        return;
    m_missingName = name;
    Q_EMIT missingChanged();
}
