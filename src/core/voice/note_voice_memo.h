#pragma once

#include "core/voice/speech_input.h"
#include "core/voice/voice_memos.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

class Clock;
class ModelContext;
class Note;
class PersistentModel;
class VoiceMemoPlayer;

// A voice memo recorded into the note the editor shows: the recording, then its link line and
// transcript added below the note's text. Belongs to the editor pane. Main thread only.
class NoteVoiceMemo : public QObject
{
    Q_OBJECT

public:
    // All must outlive this object; without a player nothing is stopped before recording.
    NoteVoiceMemo(SpeechInput &speech, const VoiceMemos &memos, VoiceMemoPlayer *player,
        ModelContext &context, Clock &clock, QObject *parent = nullptr);
    ~NoteVoiceMemo() override;

    // The note a new memo goes into.
    void setNote(Note *note) { m_note = note; }

    // The microphone button: finishes a memo that records, starts one otherwise.
    void toggle();
    // Stops memo playback and records a new memo into the note (nothing while one records).
    void startMemo();
    // Ends the memo under way and adds it to its note; a second call finds nothing to finish.
    void finishMemo();
    // Ends the memo under way without adding anything and deletes its file; a memo still being
    // finished is dropped with its file.
    void cancelMemo();
    // The pane leaves the screen: a memo that records is kept, playback stops.
    void leave();
    // The program quits, with no event loop left to finish a memo later: a memo that records or
    // is being finished goes into its note and the store now. The wait for its last words and its
    // file is bounded; past it the note gets what exists, the link (when the file does) and the
    // text heard so far. Runs when the application is about to quit.
    void finishBeforeQuit();
    // The longest the quit waits for a memo: the engine's wait for its last words and a second
    // for the file.
    static constexpr int quitWaitMsecs = SpeechInput::stopWaitMsecs + 1000;

    bool hasMemo() const { return m_memo.has_value(); }
    // A finished memo waits for its last words and its file before it reaches the note.
    bool isFinishing() const { return m_finishing.has_value(); }
    // The file of the memo under way; empty without one.
    QString recordingPath() const { return m_memo ? m_memo->path : QString(); }

Q_SIGNALS:
    // A memo was written into `note`.
    void added(Note *note);
    // The memo being finished reached its note, or was dropped.
    void finished();

private:
    void onRemoved(PersistentModel *record);

    struct Memo
    {
        QString path;
        QDateTime start;
        Note *note = nullptr;
        double seconds = 0; // its length, once it is finished
    };
    // Adds the finished memo to its note and saves the store.
    void write(const Memo &memo, const QString &transcript);

    SpeechInput &m_speech;
    VoiceMemos m_memos;
    VoiceMemoPlayer *m_player;
    ModelContext &m_context;
    Clock &m_clock;
    Note *m_note = nullptr;
    std::optional<Memo> m_memo;
    std::optional<Memo> m_finishing;
};
