/*
 * Plays one file at a time through a QMediaPlayer and reports the end through finished(): true
 * when the media played out, false when it is invalid.
 */
#include "platform/media_sound_player.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

MediaSoundPlayer::MediaSoundPlayer(QObject *parent)
    : SoundPlayer(parent)
{
    m_player.setAudioOutput(&m_output);
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            Q_EMIT finished(status == QMediaPlayer::EndOfMedia);
    });
}

void MediaSoundPlayer::play(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    // A resource path such as ":/a.wav" becomes "qrc:/a.wav", the URL form the player needs.
    m_player.setSource(path.startsWith(u":/"_s) ? QUrl(u"qrc"_s + path) : QUrl::fromLocalFile(path));
    m_player.play();
}

void MediaSoundPlayer::stop()
{
    // Keeps status changes caused by stopping from reaching the handler above.
    const QSignalBlocker quiet(m_player);
    m_player.stop();
}
