#include "app/selftest/speech_self_test.h"

#include "app/selftest/diagnostic_runs.h"
#include "platform/api/live_speech.h"
#include "platform/api/speech_synthesizer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QEventLoop>
#include <QMediaDevices>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace SpeechSelfTest {

namespace {

template <class T> QString shortest(T value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    QString printed = QString::fromLatin1(text, end - text);
    if (std::isfinite(value) && !printed.contains(u'.'))
        printed += u".0"_s;
    return printed;
}

QString boolean(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

QString sampleFormatName(QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return u"UInt8"_s;
    case QAudioFormat::Int16:
        return u"Int16"_s;
    case QAudioFormat::Int32:
        return u"Int32"_s;
    case QAudioFormat::Float:
        return u"Float32"_s;
    default:
        return u"Unknown"_s;
    }
}

// The default audio input through Qt Multimedia; no recogniser, so speech recognition stays
// restricted and the microphone is never asked for.
class DesktopMachine : public Machine
{
public:
    DesktopMachine()
        : m_device(QMediaDevices::defaultAudioInput())
    {
        QObject::connect(&m_devices, &QMediaDevices::audioInputsChanged, &m_context, [this] { ++m_changes; });
        m_format = m_device.preferredFormat();
        QAudioFormat floating = m_format;
        floating.setSampleFormat(QAudioFormat::Float);
        if (!m_device.isNull() && m_device.isFormatSupported(floating))
            m_format = floating;
    }

    int speechAuthorization() const override { return 2; }
    int microphoneAuthorization() const override { return m_device.isNull() ? 2 : 3; }
    bool requestPermissions() override { return false; }
    std::optional<Recognizer> recognizer() const override { return std::nullopt; }
    QString recognizeFile(const QString &, bool) override { return {}; }

    QString inputFormat() const override
    {
        return QString::number(m_format.sampleRate()) + u" Hz, "_s + QString::number(m_format.channelCount())
            + u" ch, "_s + sampleFormatName(m_format.sampleFormat());
    }

    std::optional<QString> startInput() override
    {
        if (m_device.isNull())
            return u"마이크를 찾을 수 없습니다."_s;
        m_source = std::make_unique<QAudioSource>(m_device, m_format);
        m_input = m_source->start();
        if (!m_input || m_source->error() != QAudio::NoError)
            return u"오디오 입력을 시작하지 못했습니다 (오류 "_s + QString::number(int(m_source->error()))
                + u')';
        QObject::connect(m_input, &QIODevice::readyRead, &m_context, [this] { consume(m_input->readAll()); });
        return std::nullopt;
    }

    float peak() const override { return m_peak; }
    bool isRunning() const override
    {
        return m_source
            && (m_source->state() == QAudio::ActiveState || m_source->state() == QAudio::IdleState);
    }
    int configurationChanges() const override { return m_changes; }
    double sampleRate() const override
    {
        return QMediaDevices::defaultAudioInput().preferredFormat().sampleRate();
    }
    void stopInput() override
    {
        if (m_source)
            m_source->stop();
    }
    void waitOneSecond() override
    {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    // Channel 0 of float frames; other formats change nothing.
    void consume(const QByteArray &bytes)
    {
        const int channels = m_format.channelCount();
        if (m_format.sampleFormat() != QAudioFormat::Float || channels <= 0)
            return;
        const qsizetype frameBytes = qsizetype(sizeof(float)) * channels;
        for (qsizetype at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
            float sample = 0;
            std::memcpy(&sample, bytes.constData() + at, sizeof sample);
            if (std::isfinite(sample))
                m_peak = std::max(m_peak, std::abs(sample));
        }
    }

    QObject m_context;
    QMediaDevices m_devices;
    QAudioDevice m_device;
    QAudioFormat m_format;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
    float m_peak = 0;
    int m_changes = 0;
};

} // namespace

std::unique_ptr<Machine> desktop()
{
    return std::make_unique<DesktopMachine>();
}

QString decimal(double value)
{
    return shortest(value);
}

QString decimal(float value)
{
    return shortest(value);
}

int run(const QString &output, const std::optional<QString> &sample, Machine &machine, LiveSpeech &live,
    SpeechSynthesizer &fallback)
{
    QStringList lines;
    // Every line is written at once, so an interrupted run leaves the lines so far.
    const auto log = [&](const QString &line) {
        lines.append(line);
        DiagnosticReport::write(output, lines);
    };
    log(u"speech auth(before): "_s + QString::number(machine.speechAuthorization())
        + u"  (0=미결정 1=거부 2=제한 3=허용)"_s);
    log(u"mic auth(before): "_s + QString::number(machine.microphoneAuthorization()));
    const bool granted = machine.requestPermissions();
    log(u"permissions granted: "_s + boolean(granted));
    log(u"speech auth(after): "_s + QString::number(machine.speechAuthorization()) + u"  mic: "_s
        + QString::number(machine.microphoneAuthorization()));
    const std::optional<Machine::Recognizer> recognizer = machine.recognizer();
    log(u"recognizer: "_s + boolean(recognizer.has_value()) + u" available: "_s
        + boolean(recognizer && recognizer->available) + u" onDevice: "_s
        + boolean(recognizer && recognizer->onDevice));
    log(u"input format: "_s + machine.inputFormat());
    if (const std::optional<QString> error = machine.startInput())
        log(u"engine start error: "_s + *error);
    for (int t = 1; t <= 3; ++t) {
        machine.waitOneSecond();
        log(u"  t="_s + QString::number(t) + u"s peak="_s + decimal(machine.peak()) + u" running="_s
            + boolean(machine.isRunning()) + u" configChanges="_s
            + QString::number(machine.configurationChanges()) + u" fmt="_s + decimal(machine.sampleRate()));
    }
    machine.stopInput();
    log(u"mic peak (3s): "_s + decimal(machine.peak()));
    if (sample && recognizer) {
        for (const bool onDevice : {true, false})
            log(u"file onDevice="_s + boolean(onDevice) + u": "_s + machine.recognizeFile(*sample, onDevice));
    }
    QString speaking = live.voiceName();
    if (speaking.isEmpty()) {
        const QString espeak = fallback.voiceName();
        speaking = espeak.isEmpty() ? u"없음"_s : u"espeak-ng "_s + espeak;
    }
    log(u"speaking voice: "_s + speaking);
    log(u"done"_s);
    return 0;
}

} // namespace SpeechSelfTest
