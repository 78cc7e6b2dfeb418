/*
 * Turns sentences into WAV files named after a key and removes stale ones. makeSound() checks the
 * key, clears the old file and starts the synthesis; its continuation hands the audio to store(),
 * which checks the length, has wave() build the bytes and writes them. prune() works on the folder
 * alone and shares only the naming pattern with the rest.
 */
#include "core/voice/spoken_audio.h"

#include "core/store/persistence_controller.h"
#include "core/store/private_files.h"
#include "platform/api/speech_synthesizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString filePrefix = u"Brindlewick-"_s;
const QString fileSuffix = u".wav"_s;

// Appends the lowest byte first: 300 in two bytes becomes 2C 01.
void appendLE(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// 16-bit mono PCM in a RIFF/WAVE file; the samples are stored little-endian.
QByteArray wave(const SpeechAudio &audio)
{
    const auto rate = quint32(audio.sampleRate);
    const auto dataBytes = quint32(audio.frames() * 2);
    QByteArray out;
    out.reserve(44 + qsizetype(dataBytes));
    out.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 and not the full 44 of the header.
    // One second at 22050 Hz has 44100 data bytes, a RIFF size of 44136 and a file of 44144 bytes.
    appendLE(out, 36 + dataBytes, 4);
    out.append("WAVEfmt ");
    appendLE(out, 16, 4);
    appendLE(out, 1, 2); // PCM
    appendLE(out, 1, 2); // mono
    appendLE(out, rate, 4);
    appendLE(out, rate * 2, 4);
    appendLE(out, 2, 2);
    appendLE(out, 16, 2);
    out.append("data");
    appendLE(out, dataBytes, 4);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // Cut to the length the header states, so that surplus bytes in the buffer cannot make the
        // two disagree.
        out.append(audio.samples.left(qsizetype(dataBytes)));
    } else {
        for (qint64 i = 0; i < audio.frames(); ++i)
            appendLE(out, quint16(qFromUnaligned<qint16>(audio.samples.constData() + 2 * i)), 2);
    }
    return out;
}

std::optional<QString> store(
    const QString &path, const QString &name, const std::optional<SpeechAudio> &audio)
{
    // Missing audio counts as 0 seconds and so fails the lower limit. Exactly 0.3 seconds is
    // refused, exactly 29 accepted.
    const double seconds = audio ? audio->seconds() : 0.0;
    if (seconds > SpokenAudio::minSeconds && seconds <= SpokenAudio::maxSeconds
        && PrivateFiles::writeAtomically(path, wave(*audio)))
        return name;
    QFile::remove(path);
    return std::nullopt;
}

} // namespace

QString SpokenAudio::soundsDirectory()
{
    return QDir(PersistenceController::appSupportDirectory()).filePath(u"sounds"_s);
}

QString SpokenAudio::fileName(const QString &key)
{
    return filePrefix + key + fileSuffix;
}

bool SpokenAudio::isValidKey(const QString &key)
{
    if (key.isEmpty() || key.startsWith(u'.'))
        return false;
    // Plain ASCII ranges instead of QChar::isLetter(), which would also accept Korean letters; a
    // path separator is refused as well.
    return std::all_of(key.cbegin(), key.cend(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.'
            || c == u'_' || c == u'-';
    });
}

SpokenAudio::SpokenAudio(SpeechSynthesizer &synthesizer, const QString &folder)
    : m_synthesizer(synthesizer)
    , m_folder(folder)
{ }

QFuture<std::optional<QString>> SpokenAudio::makeSound(const QString &key, const QString &text)
{
    // The key becomes part of a path: anything but a bare name gives no file at all.
    if (!isValidKey(key))
        return QtFuture::makeReadyFuture(std::optional<QString>());
    // Name and path are captured by value, so the continuation, which may run on another thread,
    // never touches this object.
    const QString name = fileName(key);
    const QString path = QDir(m_folder).filePath(name);
    QFile::remove(path);
    if (!PrivateFiles::makePrivateDirectory(m_folder))
        return QtFuture::makeReadyFuture(std::optional<QString>());
    // Written on the thread that finished the speech, so renderings of one key land in order.
    return m_synthesizer.synthesize(text)
        .then(QtFuture::Launch::Sync,
            [path, name](const std::optional<SpeechAudio> &audio) { return store(path, name, audio); })
        .onCanceled([] { return std::optional<QString>(); });
}

void SpokenAudio::prune(const QSet<QString> &keep, const QDateTime &now) const
{
    const QDir folder(m_folder);
    const QStringList names
        = folder.entryList({filePrefix + u'*' + fileSuffix}, QDir::Files | QDir::CaseSensitive);
    for (const QString &name : names) {
        // `keep` holds whole file names as makeSound() returns them, not keys.
        if (keep.contains(name))
            continue;
        const QDateTime modified = QFileInfo(folder.filePath(name)).lastModified();
        // A file exactly 120 seconds old stays. One dated after `now` gives a negative age and
        // stays too.
        if (!modified.isValid() || modified.msecsTo(now) > pruneAgeSecs * 1000)
            QFile::remove(folder.filePath(name));
    }
}
