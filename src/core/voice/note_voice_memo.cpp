#include "core/voice/note_voice_memo.h"

#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/voice/speech_input.h"
#include "core/voice/voice_memo_player.h"
#include "platform/api/clock.h"

#include <QFile>
#include <QFileInfo>

NoteVoiceMemo::NoteVoiceMemo(SpeechInput &speech, const VoiceMemos &memos, VoiceMemoPlayer *player,
    ModelContext &context, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_speech(speech)
    , m_memos(memos)
    , m_player(player)
    , m_context(context)
    , m_clock(clock)
{
    connect(&m_context, &ModelContext::removed, this, &NoteVoiceMemo::onRemoved);
}

NoteVoiceMemo::~NoteVoiceMemo() = default;

void NoteVoiceMemo::toggle()
{
    if (m_speech.phase() == SpeechInput::Phase::listening)
        finishMemo();
    else
        startMemo();
}

void NoteVoiceMemo::startMemo()
{
    if (m_speech.phase() == SpeechInput::Phase::listening || !m_note)
        return;
    if (m_player)
        m_player->stop();
    m_memo = Memo{m_memos.newRecordingPath(), m_clock.now(), m_note};
    m_speech.start({m_memo->path, true, std::nullopt});
}

void NoteVoiceMemo::finishMemo()
{
    if (!m_memo)
        return;
    const Memo memo = *std::exchange(m_memo, std::nullopt);
    const QDateTime started = m_speech.startedAt();
    const double seconds = started.isValid() ? started.msecsTo(m_clock.now()) / 1000.0 : 0;
    m_finishing = memo;
    m_speech.stop(this, [this, memo, seconds](const QString &transcript) {
        m_finishing.reset();
        // The note went away while the memo was being finished: nothing keeps its file.
        if (memo.note->isDeleted()) {
            QFile::remove(memo.path);
            Q_EMIT finished();
            return;
        }
        const QString block
            = m_memos.finishedBlock(QFileInfo(memo.path).fileName(), memo.start, seconds, transcript);
        if (!block.isEmpty()) {
            memo.note->setContent(VoiceMemos::appended(memo.note->content(), block));
            memo.note->setUpdatedAt(m_clock.now());
            m_context.save();
            Q_EMIT added(memo.note);
        }
        Q_EMIT finished();
    });
}

void NoteVoiceMemo::cancelMemo()
{
    m_speech.cancel();
    if (m_memo)
        QFile::remove(m_memo->path);
    m_memo.reset();
    // The engine drops the stop under way without an answer.
    if (m_finishing) {
        QFile::remove(m_finishing->path);
        m_finishing.reset();
        Q_EMIT finished();
    }
}

void NoteVoiceMemo::leave()
{
    if (m_speech.phase() == SpeechInput::Phase::listening)
        finishMemo();
    if (m_player)
        m_player->stop();
}

void NoteVoiceMemo::onRemoved(PersistentModel *record)
{
    // A deleted note takes the memo being recorded into it along.
    if (m_memo && record == m_memo->note)
        cancelMemo();
}
