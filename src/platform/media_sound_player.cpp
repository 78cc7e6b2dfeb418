#include "platform/media_sound_player.h"

#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

MediaSoundPlayer::MediaSoundPlayer(QObject *parent)
    : SoundPlayer(parent)
{
    m_player.setAudioOutput(&m_output);
}

void MediaSoundPlayer::play(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    m_player.setSource(path.startsWith(u":/"_s) ? QUrl(u"qrc"_s + path) : QUrl::fromLocalFile(path));
    m_player.play();
}
