#pragma once

#include "core/voice/voice_memos.h"

#include <QObject>
#include <QString>

class SoundPlayer;

// Plays the voice memo whose link the user taps, one at a time: a second tap on the memo playing
// stops it. A memo that cannot be played (a bad name, a file not on this machine, a file that is
// no sound) is noted for the notes editor's notice. Main thread only.
class VoiceMemoPlayer : public QObject
{
    Q_OBJECT

public:
    // `player` plays memos only and must outlive this object.
    VoiceMemoPlayer(const VoiceMemos &memos, SoundPlayer &player, QObject *parent = nullptr);

    void toggle(const QString &name);
    void stop();

    // The memo playing; empty when none is.
    QString playingName() const { return m_playingName; }
    // The memo that could not be played last; the view that shows the notice clears it.
    QString missingName() const { return m_missingName; }
    void clearMissing() { setMissing(QString()); }

Q_SIGNALS:
    void playingChanged();
    void missingChanged();

private:
    void setPlaying(const QString &name);
    void setMissing(const QString &name);

    VoiceMemos m_memos;
    SoundPlayer &m_player;
    QString m_playingName;
    QString m_missingName;
};
