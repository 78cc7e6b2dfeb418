#pragma once

#include <QString>
#include <memory>
#include <optional>

class LiveSpeech;
class SpeechSynthesizer;

// "--speech-selftest [REPORT [SAMPLE]]": what dictation needs of the machine, as a report (see
// DiagnosticReport): the permission codes before and after asking, the Korean recogniser, three
// seconds of the microphone (peak level, whether it runs, configuration changes, sample rate),
// given a sample file and a recogniser, the sample recognised on the device and off it, and the
// engine and voice that say sentences aloud.
namespace SpeechSelfTest {

// What the run asks of the machine. Main thread.
class Machine
{
public:
    virtual ~Machine() = default;

    // 0 not determined, 1 denied, 2 restricted, 3 authorised.
    virtual int speechAuthorization() const = 0;
    // 0 not determined, 1 restricted, 2 denied, 3 authorised.
    virtual int microphoneAuthorization() const = 0;
    // Asks for speech recognition, then (when granted) for the microphone; true when both are.
    virtual bool requestPermissions() = 0;

    struct Recognizer
    {
        bool available = false;
        bool onDevice = false;
    };
    // The Korean recogniser; none when the machine has none.
    virtual std::optional<Recognizer> recognizer() const = 0;
    // The final transcript of the file, or "ERROR <description> <domain> <code>".
    virtual QString recognizeFile(const QString &path, bool onDevice) = 0;

    // The input device's format, as text.
    virtual QString inputFormat() const = 0;
    // Starts listening; the error's text when it cannot.
    virtual std::optional<QString> startInput() = 0;
    // The largest magnitude of channel 0 since the start.
    virtual float peak() const = 0;
    virtual bool isRunning() const = 0;
    // Input devices that came or went since the start.
    virtual int configurationChanges() const = 0;
    // The input's sample rate now.
    virtual double sampleRate() const = 0;
    virtual void stopInput() = 0;
    // Lets a second pass while the input keeps listening.
    virtual void waitOneSecond() = 0;
};

// The desktop: no Korean recogniser exists here; the microphone is the default audio input.
std::unique_ptr<Machine> desktop();

// The shortest text that reads back to `value`, with at least one digit after the point.
QString decimal(double value);
QString decimal(float value);

// Sentences are said by `live` when it has a Korean voice, otherwise by espeak-ng's `fallback`.
int run(const QString &output, const std::optional<QString> &sample, Machine &machine, LiveSpeech &live,
    SpeechSynthesizer &fallback);

} // namespace SpeechSelfTest
