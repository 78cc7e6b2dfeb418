#include "core/voice/spoken_audio.h"

#include "core/store/persistence_controller.h"
#include "core/store/private_files.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QThreadPool>
#include <espeak-ng/speak_lib.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr double minSeconds = 0.3;
constexpr double maxSeconds = 29;
constexpr double leadInSeconds = 0.2;
// espeak-ng's default of 175 words a minute, a little faster.
constexpr int wordsPerMinute = 184;

// espeak-ng keeps global state: one rendering at a time, always on this one thread.
QThreadPool &renderThread()
{
    static QThreadPool pool;
    pool.setMaxThreadCount(1);
    return pool;
}

int collectSamples(short *samples, int count, espeak_EVENT *events)
{
    auto *pcm = static_cast<QByteArray *>(events->user_data);
    if (samples && count > 0)
        pcm->append(reinterpret_cast<const char *>(samples), count * qsizetype(sizeof(short)));
    return 0;
}

// The sample rate of the Korean voice, or 0 when espeak-ng or the voice is missing.
int korean()
{
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r <= 0 || espeak_SetVoiceByName("ko") != EE_OK)
            return 0;
        espeak_SetSynthCallback(collectSamples);
        espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
        return r;
    }();
    return rate;
}

void appendLE(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// 16-bit mono PCM in a RIFF/WAVE file.
QByteArray wave(const QByteArray &pcm, int rate)
{
    QByteArray out;
    out.append("RIFF");
    appendLE(out, quint32(36 + pcm.size()), 4);
    out.append("WAVEfmt ");
    appendLE(out, 16, 4);
    appendLE(out, 1, 2); // PCM
    appendLE(out, 1, 2); // mono
    appendLE(out, quint32(rate), 4);
    appendLE(out, quint32(rate * 2), 4);
    appendLE(out, 2, 2);
    appendLE(out, 16, 2);
    out.append("data");
    appendLE(out, quint32(pcm.size()), 4);
    return out + pcm;
}

std::optional<QString> render(const QString &key, const QString &text)
{
    const QString name = u"Brindlewick-"_s + key + u".wav"_s;
    const QString folder = SpokenAudio::soundsDirectory();
    const QString path = QDir(folder).filePath(name);
    if (key.isEmpty() || key.contains(u'/') || key.contains(u"..")
        || !PrivateFiles::makePrivateDirectory(folder))
        return std::nullopt;
    QFile::remove(path);
    const int rate = korean();
    if (rate <= 0)
        return std::nullopt;
    // The lead-in pause, then the sentence.
    QByteArray pcm(qsizetype(rate * leadInSeconds) * qsizetype(sizeof(short)), '\0');
    const qsizetype leadIn = pcm.size();
    const QByteArray utf8 = text.toUtf8();
    if (espeak_Synth(
            utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &pcm)
            != EE_OK
        || espeak_Synchronize() != EE_OK)
        return std::nullopt;
    const double seconds = double(pcm.size() / qsizetype(sizeof(short))) / rate;
    if (pcm.size() == leadIn || seconds <= minSeconds || seconds > maxSeconds)
        return std::nullopt;
    if (!PrivateFiles::writeAtomically(path, wave(pcm, rate))) {
        QFile::remove(path);
        return std::nullopt;
    }
    return name;
}

} // namespace

namespace SpokenAudio {

QString soundsDirectory()
{
    return QDir(PersistenceController::appSupportDirectory()).filePath(u"sounds"_s);
}

QFuture<std::optional<QString>> makeSound(const QString &key, const QString &text)
{
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QFuture<std::optional<QString>> future = promise->future();
    renderThread().start([promise, key, text] {
        promise->addResult(render(key, text));
        promise->finish();
    });
    return future;
}

} // namespace SpokenAudio
