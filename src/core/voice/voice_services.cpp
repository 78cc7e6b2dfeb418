#include "core/voice/voice_services.h"

#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/voice/speech_input.h"
#include "platform/api/audio_input.h"
#include "platform/api/memo_recorder.h"

#include <QSet>

namespace {

// The engine's recorder, made on the first recording: the media framework it starts is not
// loaded for views that never record a memo (the quick-add line, a note only read).
class RecorderWhenNeeded : public MemoRecorder
{
public:
    RecorderWhenNeeded(std::function<std::unique_ptr<MemoRecorder>()> make, QObject *parent)
        : MemoRecorder(parent)
        , m_make(std::move(make))
    { }

    bool start(const QString &path, const AudioInput::Format &format, QString *error) override
    {
        if (!m_recorder) {
            m_recorder = m_make().release();
            m_recorder->setParent(this);
            connect(m_recorder, &MemoRecorder::finished, this, &MemoRecorder::finished);
            connect(m_recorder, &MemoRecorder::failed, this, &MemoRecorder::failed);
        }
        return m_recorder->start(path, format, error);
    }
    void stop() override
    {
        if (m_recorder)
            m_recorder->stop();
        else
            Q_EMIT finished();
    }
    bool isRecording() const override { return m_recorder && m_recorder->isRecording(); }

private:
    std::function<std::unique_ptr<MemoRecorder>()> m_make;
    MemoRecorder *m_recorder = nullptr;
};

} // namespace

VoiceServices::VoiceServices(
    const Backends &backends, Clock &clock, const VoiceMemos &memos, VoiceMemoPlayer &player)
    : m_backends(backends)
    , m_clock(clock)
    , m_memos(memos)
    , m_player(player)
{ }

SpeechInput *VoiceServices::makeSpeechInput(QObject *owner) const
{
    std::unique_ptr<AudioInput> input = m_backends.makeInput();
    std::unique_ptr<MemoRecorder> recorder = m_backends.makeRecorder
        ? std::make_unique<RecorderWhenNeeded>(m_backends.makeRecorder, nullptr)
        : nullptr;
    auto *speech = new SpeechInput(*input, m_backends.recognizer, recorder.get(), m_clock, owner);
    // Children of the engine: they go after its destructor has stopped them.
    input.release()->setParent(speech);
    if (recorder)
        recorder.release()->setParent(speech);
    return speech;
}

QStringList VoiceServices::deleteMemosOf(const QList<Note *> &deleted, const ModelContext &context) const
{
    const QSet<const Note *> gone(deleted.cbegin(), deleted.cend());
    QList<QString> deletedTexts;
    for (const Note *note : deleted)
        deletedTexts.append(note->content());
    // The bodies are read in passes over the store; only those that link a memo are kept.
    QList<QString> survivingTexts;
    context.visitLoaded<Note>(
        context.fetch<Note>([&gone](const Note &note) { return !gone.contains(&note); }),
        PersistentModel::mask(Note::Property::content), [&survivingTexts](const Note &note) {
            if (QString text = note.content(); !VoiceMemos::linkedNames(text).isEmpty())
                survivingTexts.append(std::move(text));
        });
    return m_memos.remove(VoiceMemos::unsharedNames(deletedTexts, survivingTexts));
}
