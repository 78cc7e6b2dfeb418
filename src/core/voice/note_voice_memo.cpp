#include "core/voice/note_voice_memo.h"

#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/voice/speech_input.h"
#include "core/voice/voice_memo_player.h"
#include "platform/api/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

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
    // A file that broke off goes at once: nothing links it, and a finish then adds the text alone.
    connect(&m_speech, &SpeechInput::memoFailed, this, [](const QString &path) { QFile::remove(path); });
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &NoteVoiceMemo::finishBeforeQuit);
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
    Memo memo = *std::exchange(m_memo, std::nullopt);
    const QDateTime started = m_speech.startedAt();
    memo.seconds = started.isValid() ? started.msecsTo(m_clock.now()) / 1000.0 : 0;
    m_finishing = memo;
    m_speech.stop(this, [this, memo](const QString &transcript) {
        m_finishing.reset();
        write(memo, transcript);
    });
}

void NoteVoiceMemo::write(const Memo &memo, const QString &transcript)
{
    // The note went away while the memo was being finished: nothing keeps its file.
    if (memo.note->isDeleted()) {
        QFile::remove(memo.path);
        Q_EMIT finished();
        return;
    }
    const QString block
        = m_memos.finishedBlock(QFileInfo(memo.path).fileName(), memo.start, memo.seconds, transcript);
    if (!block.isEmpty()) {
        memo.note->setContent(VoiceMemos::appended(memo.note->content(), block));
        memo.note->setUpdatedAt(m_clock.now());
        m_context.save();
        Q_EMIT added(memo.note);
    }
    Q_EMIT finished();
}

void NoteVoiceMemo::finishBeforeQuit()
{
    if (m_speech.phase() == SpeechInput::Phase::listening)
        finishMemo();
    if (!m_finishing)
        return;
    // The application's event loop has ended: run one here until the memo is in, or the time is up.
    const QPointer<NoteVoiceMemo> alive(this);
    {
        QEventLoop loop;
        connect(this, &NoteVoiceMemo::finished, &loop, &QEventLoop::quit);
        m_clock.singleShot(std::chrono::milliseconds(quitWaitMsecs), &loop, [&loop] { loop.quit(); });
        loop.exec();
    }
    // A memo that went into its note may have been deleted with it.
    if (!alive || !m_finishing)
        return;
    // The file did not close in time: the note gets what there is.
    const Memo memo = *std::exchange(m_finishing, std::nullopt);
    const QString transcript = m_speech.transcript().trimmed();
    m_speech.cancel();
    write(memo, transcript);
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
