/*
 * Plays one local file or Qt resource at a time through a media player built on first use, and
 * tells by finished() whether it ran to its end or could not be loaded.
 */
#include "linux/media_sound_player.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

MediaSoundPlayer::MediaSoundPlayer(QObject *parent)
    : SoundPlayer(parent)
{ }

void MediaSoundPlayer::makePlayer()
{
    m_output = std::make_unique<QAudioOutput>();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output.get());
    connect(
        m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
                Q_EMIT finished(status == QMediaPlayer::EndOfMedia);
        });
}

void MediaSoundPlayer::play(const QString &path)
{
    // Such a path gets no finished(), and a sound already playing goes on.
    if (!QFileInfo(path).isFile())
        return;
    if (!m_player)
        makePlayer();
    m_player->setSource(path.startsWith(u":/"_s) ? QUrl(u"qrc"_s + path) : QUrl::fromLocalFile(path));
    m_player->play();
}

void MediaSoundPlayer::stop()
{
    if (!m_player)
        return;
    // No status reported during this stop reaches finished().
    const QSignalBlocker quiet(m_player.get());
    m_player->stop();
}
