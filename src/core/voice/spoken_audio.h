#pragma once

#include <QDateTime>
#include <QFuture>
#include <QSet>
#include <QString>
#include <optional>

class SpeechSynthesizer;

// Spoken sentences rendered to sound files that notifications play: "Brindlewick-<key>.wav" in one
// sounds folder, 16-bit mono WAV in the voice's own sample rate, and the clean-up of files no
// pending notification plays any more. Main thread only.
class SpokenAudio
{
public:
    // A sound of this length or shorter says nothing worth hearing; a longer one than maxSeconds
    // is not a notification sound.
    static constexpr double minSeconds = 0.3;
    static constexpr double maxSeconds = 29;
    // Files younger than this are never pruned: they may belong to a request still being added.
    static constexpr qint64 pruneAgeSecs = 120;

    // "$XDG_DATA_HOME/Brindlewick/sounds".
    static QString soundsDirectory();
    // "Brindlewick-<key>.wav".
    static QString fileName(const QString &key);
    // A key names a file inside the folder only when it is made of A-Z, a-z, 0-9, ".", "_" and
    // "-" and does not begin with ".".
    static bool isValidKey(const QString &key);

    // `synthesizer` must outlive this object.
    SpokenAudio(SpeechSynthesizer &synthesizer, const QString &folder = soundsDirectory());

    QString folder() const { return m_folder; }

    // Renders the sentence into the file of `key`, replacing an older one. The future gives the
    // file name (no folder) when a sound of more than 0.3 and at most 29 seconds now exists, else
    // nothing, and then no file of the key is left. Never blocks; renderings finish in the order
    // asked, so the newest one of a key is the file that stays.
    QFuture<std::optional<QString>> makeSound(const QString &key, const QString &text);
    // Removes the sound files ("Brindlewick-*.wav") not named in `keep` that are more than 120
    // seconds older than `now`; a file whose age cannot be read counts as old. Other files stay.
    void prune(const QSet<QString> &keep, const QDateTime &now) const;

private:
    SpeechSynthesizer &m_synthesizer;
    QString m_folder;
};
