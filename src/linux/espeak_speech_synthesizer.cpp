#include "linux/espeak_speech_synthesizer.h"

#include <QPromise>
#include <QThreadPool>
#include <espeak-ng/speak_lib.h>
#include <memory>

namespace {

// The worker thread that owns espeak-ng. It never expires, so espeak-ng stays on one thread.
QThreadPool &worker()
{
    struct Worker : QThreadPool
    {
        Worker()
        {
            setMaxThreadCount(1);
            setExpiryTimeout(-1);
        }
    };
    static Worker pool;
    return pool;
}

struct Collector
{
    QByteArray *samples;
    const QPromise<std::optional<SpeechAudio>> *promise;
};

int collectSamples(short *samples, int count, espeak_EVENT *events)
{
    const auto *collector = static_cast<const Collector *>(events->user_data);
    if (!collector)
        return 0;
    if (samples && count > 0)
        collector->samples->append(reinterpret_cast<const char *>(samples), count * qsizetype(sizeof(short)));
    // A cancelled sentence stops here.
    return collector->promise && collector->promise->isCanceled() ? 1 : 0;
}

// On the worker: the sample rate of the loaded Korean voice, or 0 when espeak-ng or the voice is
// missing. Loaded once.
int loadKorean()
{
    static const int rate = [] {
        const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (r <= 0 || espeak_SetVoiceByName("ko") != EE_OK)
            return 0;
        espeak_SetSynthCallback(collectSamples);
        espeak_SetParameter(espeakRATE, EspeakSpeechSynthesizer::wordsPerMinute, 0);
        return r;
    }();
    return rate;
}

} // namespace

QFuture<std::optional<SpeechAudio>> EspeakSpeechSynthesizer::synthesize(const QString &text)
{
    auto promise = std::make_shared<QPromise<std::optional<SpeechAudio>>>();
    QFuture<std::optional<SpeechAudio>> future = promise->future();
    promise->start();
    worker().start([promise, utf8 = text.toUtf8()] {
        if (promise->isCanceled()) {
            promise->finish();
            return;
        }
        const int rate = loadKorean();
        std::optional<SpeechAudio> result;
        if (rate > 0) {
            QByteArray samples;
            Collector collector{&samples, promise.get()};
            // Plain text: markup in a title is read out, never obeyed.
            if (espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                    nullptr, &collector)
                    == EE_OK
                && espeak_Synchronize() == EE_OK)
                result = SpeechAudio{samples, rate};
        }
        if (!promise->isCanceled())
            promise->addResult(result);
        promise->finish();
    });
    return future;
}

QString EspeakSpeechSynthesizer::voiceName()
{
    // Shared: the worker still holds the promise for a moment after the waiting caller wakes.
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> name = promise->future();
    promise->start();
    worker().start([promise] {
        QString result;
        if (loadKorean() > 0) {
            if (const espeak_VOICE *voice = espeak_GetCurrentVoice(); voice && voice->name)
                result = QString::fromUtf8(voice->name);
        }
        promise->addResult(result);
        promise->finish();
    });
    name.waitForFinished();
    return name.result();
}
