/*
 * Runs voice memos in notes and tasks added by speech from the start of a capture to what ends up
 * stored, with fakes in place of the microphone, recogniser, recorder, voice and clock. A test
 * starts a capture, supplies the heard words through recognition()->answer(), moves time with the
 * manual clock and then checks the note, the tasks or the files. The flows work through a shared
 * SpeechInput, whose phase shows where a capture stands. Timers follow m_clock, while queued work
 * needs settle() or a Qt wait, so the order of these calls is part of each scenario.
 */
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/tasks/scripted_task_language_model.h"
#include "core/voice/note_voice_memo.h"
#include "core/voice/speaker.h"
#include "core/voice/speech_input.h"
#include "core/voice/spoken_quick_add.h"
#include "core/voice/voice_memo_player.h"
#include "core/voice/voice_services.h"
#include "fixtures/recording_reminders.h"
#include "platform/api/fake_audio_input.h"
#include "platform/api/manual_clock.h"
#include "platform/api/memo_recorder.h"
#include "platform/api/recording_sound_output.h"
#include "platform/api/recording_sound_player.h"
#include "platform/api/scripted_speech_recognizer.h"
#include "platform/api/scripted_speech_synthesizer.h"
#include "transfer/qstring_printing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Phase = SpeechInput::Phase;

namespace {

// A day of December 2026 in Seoul, at 14:05.
class VoiceFlowTest : public ::testing::Test
{
protected:
    // gtest builds a new fixture for each test, so the store starts out empty in a directory of
    // its own.
    VoiceFlowTest()
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
    }
    // Gives the newest recognition, so it has to be asked again after a new capture starts. The
    // result can be null, which record() allows for.
    ScriptedRecognition *recognition() const { return m_recognizer.latest(); }
    // Lets queued readings and deletions run.
    static void settle() { QCoreApplication::processEvents(); }

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    // Expected texts below rest on this start: tomorrow is 12-20, and a memo is stamped 14:05
    // unless the test has moved the clock.
    ManualClock m_clock{QDateTime(QDate(2026, 12, 19), QTime(14, 5))};
    FakeAudioInput m_input;
    ScriptedSpeechRecognizer m_recognizer;
    FakeMemoRecorder m_recorder;
    // Built from the four fakes above, so it must stay below them.
    SpeechInput m_speech{m_input, m_recognizer, &m_recorder, m_clock};
};

class NoteVoiceMemoTest : public VoiceFlowTest
{
protected:
    // The body runs after all members are built, so m_note is already set although it is declared
    // last.
    NoteVoiceMemoTest() { m_memo.setNote(m_note); }
    QStringList memoFiles() const { return QDir(m_memos.folder()).entryList(QDir::Files); }
    // Records for `seconds`, hearing `text`, and finishes.
    void record(double seconds, const QString &text)
    {
        // The length of the memo is the time the clock gains between startMemo() and finishMemo();
        // 0.5 becomes 500 ms.
        m_memo.startMemo();
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_EQ(m_speech.phase(), Phase::listening) << m_speech.failure().toStdString();
        if (!text.isEmpty())
            recognition()->answer(text, false);
        m_clock.advance(std::chrono::milliseconds(qint64(seconds * 1000)));
        m_memo.finishMemo();
        // The final text comes after the finish, as a real recogniser may still be working on the
        // last words.
        if (recognition())
            recognition()->answer(text, true);
        // This time passes after the finish and does not count towards the length: record(65, ...)
        // still gives 1:05.
        m_clock.advance(2s);
    }

    VoiceMemos m_memos{m_dir.filePath(u"VoiceMemos"_s)};
    RecordingSoundPlayer m_sound;
    VoiceMemoPlayer m_player{m_memos, m_sound};
    NoteVoiceMemo m_memo{m_speech, m_memos, &m_player, *m_context, m_clock};
    // The context takes ownership and m_note only points into it, so the pointer is dead once a
    // test removes the note. The three line breaks at the end let the tests see how trailing blank
    // lines are handled.
    Note *m_note = m_context->insert(
        std::make_unique<Note>(u"회의"_s, u"첫 줄\n\n\n"_s, m_clock.now(), m_clock.now()));
};

TEST_F(NoteVoiceMemoTest, AddsTheLinkAndTheTextBelowTheNote)
{
    // Moves on to 14:06, so that the stamp in the link can be told apart from the note's creation
    // time.
    m_clock.advance(1min);
    record(65, u"장보기 목록 정리"_s);
    ASSERT_EQ(memoFiles().size(), 1);
    const QString line
        = VoiceMemos::markdownLine(memoFiles().first(), QDateTime(QDate(2026, 12, 19), QTime(14, 6)), 65);
    EXPECT_TRUE(line.contains(u"14:06 · 1:05"_s));
    // The three trailing line breaks shrink to one blank line before the link, and the text
    // follows directly below the link.
    EXPECT_EQ(m_note->content(), u"첫 줄\n\n"_s + line + u"\n장보기 목록 정리"_s);
    // The link shows the start, 14:06, but the note is stamped at the finish, 65 s later, which is
    // 14:07:05.
    EXPECT_EQ(m_note->updatedAt(), QDateTime(QDate(2026, 12, 19), QTime(14, 6)).addSecs(65));
    EXPECT_FALSE(m_context->hasChanges()) << "saved";
}

TEST_F(NoteVoiceMemoTest, WhatAMemoWithoutTextOrLengthAdds)
{
    // Link and file go together and depend on the length, while the text goes in at any length.
    // Only when both are lacking does the note stay untouched.
    const struct
    {
        const char *name;
        double seconds;
        QString text;
        bool link;
        bool file;
    } cases[] = {
        {"a memo without words is the link alone", 3, u""_s, true, true},
        {"a memo under a second gives its text only, and no file", 0.5, u"짧게"_s, false, false},
        {"neither a long memo nor words: nothing", 0.5, u""_s, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Files are counted over the whole folder, so those of the previous case must go first.
        for (const QString &file : memoFiles())
            QFile::remove(QDir(m_memos.folder()).filePath(file));
        m_note->setContent(QString());
        // Read after setContent(), so that a change made by the set-up itself is not taken for one
        // made by the memo.
        const QDateTime before = m_note->updatedAt();
        record(c.seconds, c.text);
        EXPECT_EQ(memoFiles().size(), c.file ? 1 : 0);
        EXPECT_EQ(m_note->content().contains(u"brindlewick://audio/"_s), c.link)
            << m_note->content().toStdString();
        EXPECT_EQ(m_note->content().contains(c.text), true);
        // record() has moved the clock by 0.5 s and 2 s by now, so an unchanged stamp shows that
        // nothing was written, not merely that the content came out the same.
        if (!c.link && c.text.isEmpty()) {
            EXPECT_EQ(m_note->updatedAt(), before) << "nothing written";
        }
    }
}

TEST_F(NoteVoiceMemoTest, ADoubleFinishAddsOnceAndTheButtonStartsANewMemo)
{
    m_memo.toggle();
    const QString first = m_memo.recordingPath();
    m_clock.advance(5s);
    m_memo.finishMemo();
    // A second finish and leaving the note both arrive while the final text is still outstanding.
    // None of them may add another block or lose the pending one.
    m_memo.finishMemo();
    m_memo.leave();
    recognition()->answer(u"한 번만"_s, true);
    EXPECT_EQ(m_note->content().count(u"brindlewick://audio/"_s), 1);
    EXPECT_EQ(m_note->content().count(u"한 번만"_s), 1);
    // With the first memo done, the same button starts a recording again, and under a new path, so
    // the linked file is not overwritten.
    m_memo.toggle();
    EXPECT_EQ(m_speech.phase(), Phase::listening);
    EXPECT_NE(m_memo.recordingPath(), first);
}

TEST_F(NoteVoiceMemoTest, CancelAndDeletingTheNoteLeaveNoFile)
{
    const QString content = m_note->content();
    m_memo.startMemo();
    recognition()->answer(u"지울 메모"_s);
    const QString cancelled = m_memo.recordingPath();
    // The file exists from the start of the recording. Without this check the one after the cancel
    // could pass for a file that was never made.
    ASSERT_TRUE(QFileInfo::exists(cancelled));
    m_memo.cancelMemo();
    EXPECT_FALSE(QFileInfo::exists(cancelled));
    EXPECT_EQ(m_note->content(), content);
    EXPECT_EQ(m_speech.phase(), Phase::idle);

    m_memo.startMemo();
    const QString recording = m_memo.recordingPath();
    // m_note must not be used after this call, which destroys the note.
    m_context->remove(m_note);
    // Checked with no event processing in between, so the file and the capture have to be cleaned
    // up within remove() itself.
    EXPECT_FALSE(QFileInfo::exists(recording)) << "the note deleted while recording";
    EXPECT_EQ(m_speech.phase(), Phase::idle);
    EXPECT_FALSE(m_memo.hasMemo());
    EXPECT_TRUE(memoFiles().isEmpty());
}

// A recorder that fails in mid-memo costs the link but not the words. What happens to the capture
// depends on whether there is still a recogniser to listen for.
TEST_F(NoteVoiceMemoTest, AFileThatBreaksOffIsNeverLinked)
{
    const QString content = m_note->content();
    const struct
    {
        const char *name;
        bool recognises;
        QString after; // the note's text after the finish
    } cases[] = {
        {"the text heard goes in without a link", true, u"첫 줄\n\n끊긴 뒤에도 들은 말"_s},
        {"without a recogniser the capture ends and nothing goes in", false, u"첫 줄\n\n\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one note, and the first adds text to it, so the content is put back
        // each time.
        m_note->setContent(content);
        m_recognizer.setAvailable(c.recognises);
        m_memo.startMemo();
        ASSERT_EQ(m_speech.phase(), Phase::listening);
        const QString path = m_memo.recordingPath();
        ASSERT_TRUE(QFileInfo::exists(path));
        m_clock.advance(5s);
        // The device fails five seconds in, long enough that the length alone would have earned
        // the memo a link.
        m_recorder.fail(u"장치가 분리되었습니다"_s);
        EXPECT_FALSE(QFileInfo::exists(path)) << "the broken file goes at once";
        // With a recogniser the capture still has words to collect and carries on. Without one the
        // recording was its only purpose, so it fails with the recorder's message.
        if (c.recognises) {
            EXPECT_EQ(m_speech.phase(), Phase::listening);
            recognition()->answer(u"끊긴 뒤에도 들은 말"_s);
        } else {
            EXPECT_EQ(m_speech.phase(), Phase::failed);
            EXPECT_EQ(m_speech.failure(), SpeechInput::startFailedText(u"장치가 분리되었습니다"_s));
        }
        m_clock.advance(5s);
        // Finishing is asked for in both cases. After a failure it must neither write to the note
        // nor clear the failed phase, as the checks below show.
        m_memo.finishMemo();
        m_clock.advance(2s);
        EXPECT_EQ(m_note->content(), c.after);
        EXPECT_TRUE(memoFiles().isEmpty());
        EXPECT_EQ(m_speech.phase(), c.recognises ? Phase::idle : Phase::failed);
    }
    // The next memo records as usual.
    m_recognizer.setAvailable(true);
    // The last case left the phase at failed, so this also shows that the button can start from
    // there.
    m_memo.toggle();
    EXPECT_EQ(m_speech.phase(), Phase::listening);
    EXPECT_TRUE(QFileInfo::exists(m_memo.recordingPath()));
}

TEST_F(NoteVoiceMemoTest, RecordingStopsPlaybackAndWorksWithoutARecogniser)
{
    QDir().mkpath(m_memos.folder());
    // The player needs a file that exists; its content does not matter, because the sound player
    // is a fake.
    QFile memo(QDir(m_memos.folder()).filePath(u"A-1.m4a"_s));
    ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
    memo.write("m4a");
    memo.close();
    m_player.toggle(u"A-1.m4a"_s);
    ASSERT_EQ(m_player.playingName(), u"A-1.m4a"_s);
    m_recognizer.setAvailable(false);
    m_memo.startMemo();
    // The memo was given m_player, and starting it stops the playback, which would otherwise be
    // picked up by the microphone.
    EXPECT_EQ(m_player.playingName(), u""_s);
    EXPECT_EQ(m_speech.phase(), Phase::listening);
    m_clock.advance(3s);
    m_memo.finishMemo();
    EXPECT_TRUE(
        m_note->content().endsWith(u" · 0:03](brindlewick://audio/"_s + QFileInfo(memo).fileName()) == false);
    // No recogniser means no text, but the recording is linked all the same, with the start at
    // 14:05 and 3 s shown as 0:03.
    EXPECT_TRUE(m_note->content().contains(u"[▶ 음성 메모 14:05 · 0:03](brindlewick://audio/"_s))
        << m_note->content().toStdString();
}

TEST_F(NoteVoiceMemoTest, DeletingNotesKeepsTheMemosOthersStillLink)
{
    QDir().mkpath(m_memos.folder());
    // Empty files are enough, since deletion goes by the names linked in notes.
    for (const QString &name : {u"A-1.m4a"_s, u"B-2.m4a"_s}) {
        QFile file(QDir(m_memos.folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Note *copy = m_context->insert(
        std::make_unique<Note>(u"사본"_s, u"brindlewick://audio/A-1.m4a"_s, m_clock.now(), m_clock.now()));
    m_note->setContent(u"brindlewick://audio/A-1.m4a brindlewick://audio/B-2.m4a"_s);
    // The recorder factory is null here: this test only deletes files and listens, and never
    // records through these services.
    const VoiceServices services({[] { return std::make_unique<FakeAudioInput>(); }, nullptr, m_recognizer},
        m_clock, m_memos, m_player);
    // m_note is still in the store, so its own links must not count as another use. B-2 goes,
    // while A-1 stays because of the copy.
    services.deleteMemosOf({m_note}, *m_context);
    EXPECT_EQ(memoFiles(), (QStringList{u"A-1.m4a"_s})) << "the copy still links it";
    // Now both notes that link A-1 are in the list, so nothing protects the file any more.
    services.deleteMemosOf({copy, m_note}, *m_context);
    EXPECT_TRUE(memoFiles().isEmpty());

    // Each engine captures on its own input and goes with its owner.
    auto owner = std::make_unique<QObject>();
    // The QPointer turns null when the engine is destroyed, which the last check relies on.
    const QPointer<SpeechInput> speech = services.makeSpeechInput(owner.get());
    speech->start({});
    EXPECT_EQ(speech->phase(), Phase::listening);
    // The fixture's engine has an input of its own and must not notice this capture.
    EXPECT_EQ(m_speech.phase(), Phase::idle);
    owner.reset();
    EXPECT_FALSE(speech);
}

TEST_F(NoteVoiceMemoTest, AnEngineMakesItsRecorderWhenItFirstRecords)
{
    // Watches the recorders without owning them. Each QPointer turns null when its recorder is
    // destroyed.
    QList<QPointer<FakeMemoRecorder>> made;
    const VoiceServices services({[] { return std::make_unique<FakeAudioInput>(); },
                                     [&made] {
                                         auto recorder = std::make_unique<FakeMemoRecorder>();
                                         // A held recorder closes its file only when the test
                                         // calls finish(), which opens a gap between the final
                                         // text and the finished file.
                                         recorder->setHeld(true);
                                         // Noted before the return hands the ownership over.
                                         made.append(recorder.get());
                                         return recorder;
                                     },
                                     m_recognizer},
        m_clock, m_memos, m_player);
    auto owner = std::make_unique<QObject>();
    SpeechInput *speech = services.makeSpeechInput(owner.get());
    // A start without a path captures speech only, so the recorder factory must not be called.
    speech->start({});
    speech->cancel();
    EXPECT_TRUE(made.isEmpty()) << "dictation alone records nothing";

    std::optional<QString> stopped;
    // Two memos run on one engine. The second pass shows that the recorder of the first is used
    // again, as made still holds a single entry.
    for (const QString &name : {u"A.m4a"_s, u"B.m4a"_s}) {
        SCOPED_TRACE(qPrintable(name));
        const QString path = m_dir.filePath(u"VoiceMemos/"_s + name);
        speech->start({path, false, std::nullopt});
        ASSERT_EQ(speech->phase(), Phase::listening) << speech->failure().toStdString();
        ASSERT_EQ(made.size(), 1) << "one recorder, made for the first memo";
        EXPECT_EQ(made.first()->path(), path);
        EXPECT_TRUE(QFileInfo::exists(path));
        // Cleared so that the text from the first memo cannot satisfy the checks of the second.
        stopped.reset();
        // The callback needs two things, the final text and the closed file. Here the text comes
        // first, so stopped stays empty until finish() is called.
        speech->stop(owner.get(), [&stopped](const QString &text) { stopped = text; });
        recognition()->answer(u"메모"_s, true);
        EXPECT_FALSE(stopped) << "the file is still being closed";
        made.first()->finish();
        EXPECT_EQ(stopped, u"메모"_s);
    }
    owner.reset();
    EXPECT_FALSE(made.first()) << "the recorder goes with its engine";
}

class SpokenQuickAddTest : public VoiceFlowTest
{
protected:
    SpokenQuickAddTest()
    {
        // Passed as a function, so the flow gets the projects as they stand when it asks and not
        // as they were at set-up.
        m_flow.setProjects(
            [this] { return m_context->fetch<TaskItem>([](const TaskItem &t) { return t.isProject(); }); });
    }
    // Says `line` and lets the silence after it end the capture.
    void say(const QString &line)
    {
        m_flow.startVoice();
        ASSERT_EQ(m_speech.phase(), Phase::listening);
        // The capture is still open when this returns. The caller ends it, either by advancing the
        // clock or with finishVoice().
        recognition()->answer(line);
    }
    QStringList titles() const
    {
        QStringList result;
        for (const TaskItem *task : m_context->fetch<TaskItem>())
            result.append(task->title());
        return result;
    }

    RecordingReminders m_reminders;
    ScriptedSpeechSynthesizer m_voice;
    RecordingSoundOutput m_output;
    Speaker m_speaker{m_voice, m_output};
    // The last entry, the language model, is null, so this flow reads lines without AI. Tests that
    // need a model build a flow of their own.
    SpokenQuickAdd m_flow{m_speech, {*m_context, m_reminders, m_clock, &m_speaker, nullptr}};
};

TEST_F(SpokenQuickAddTest, SilenceEndsTheCaptureAndTheCountdownCommits)
{
    say(u"내일 오후 3시 치과"_s);
    m_clock.advance(1750ms); // 1.6 s of silence, at a monitor step
    EXPECT_EQ(m_speech.phase(), Phase::finishing);
    recognition()->answer(u"내일 오후 3시 치과"_s, true);
    // The draft appears with the transcript alone. Its reading is queued, which is why the result
    // is checked only after settle().
    ASSERT_TRUE(m_flow.draft());
    EXPECT_EQ(m_flow.draft()->transcript, u"내일 오후 3시 치과"_s);
    settle();
    ASSERT_TRUE(m_flow.draft() && m_flow.draft()->result);
    EXPECT_EQ(m_flow.draft()->result->title, u"치과"_s);
    // The countdown starts at 4. The loop notes 4, 3 and 2 while moving on three seconds, the line
    // after it notes 1, and the fourth second commits the task.
    QList<int> shown;
    for (int i = 0; i < 3; ++i) {
        shown.append(m_flow.draft()->secondsLeft);
        m_clock.advance(1s);
    }
    shown.append(m_flow.draft()->secondsLeft);
    EXPECT_EQ(shown, (QList<int>{4, 3, 2, 1}));
    // At 1 the task must not be stored yet, or there would be no time left to cancel.
    EXPECT_TRUE(titles().isEmpty());
    m_clock.advance(1s);
    EXPECT_FALSE(m_flow.draft());
    EXPECT_EQ(titles(), (QStringList{u"치과"_s}));
    EXPECT_EQ(m_flow.resultText(), u"✓ 추가: 치과 · 12-20 15:00"_s);
    EXPECT_FALSE(m_flow.lastAdded().isNull());
    // The result line lasts exactly 6 s: it is still there at 5999 ms and gone one millisecond
    // later. The reference to the added task goes with it.
    m_clock.advance(5999ms);
    EXPECT_FALSE(m_flow.resultText().isEmpty());
    m_clock.advance(1ms);
    EXPECT_TRUE(m_flow.resultText().isEmpty()) << "the result line expires";
    EXPECT_TRUE(m_flow.lastAdded().isNull());
}

TEST_F(SpokenQuickAddTest, ACommandWordCommitsAtOnceAndTheAnswerNamesTheReminder)
{
    // A reminder is promised only if its moment lies ahead. For 18:40 less ten minutes that is
    // 18:30, still to come; for 14:10 it is 14:00, already past at 14:05, so the result line says
    // so. The clock is not reset between cases.
    const struct
    {
        const char *name;
        QString line;
        QString result;
        QString spoken;
    } cases[] = {
        {"a reminder that will come", u"오늘 오후 6시 40분에 회의, 10분 전에 알려줘"_s,
            u"✓ 추가: 회의 · 12-19 18:40 · ⏰10분 전"_s,
            u"네, 오늘 저녁 6시 40분 회의 등록했습니다. 10분 전에 알려 드릴게요."_s},
        {"a reminder whose moment passed", u"오늘 오후 2시 10분에 전화, 10분 전에 알려줘"_s,
            u"✓ 추가: 전화 · 12-19 14:10 · ⏰ 알림 시각(14:00)이 이미 지나 알림 없음"_s, QString()},
        // Read a few seconds after 14:05, so the due time rounds up to the next minute.
        {"a span from now", u"30분 후 빨래 꺼내기 알려줘"_s, u"✓ 추가: 빨래 꺼내기 · 12-19 14:36 · ⏰정시"_s,
            u"네, 오늘 오후 2시 36분 빨래 꺼내기 등록했습니다. 그 시각에 알려 드릴게요."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        say(c.line);
        m_clock.advance(600ms); // the early stop after the command word
        recognition()->answer(c.line, true);
        settle();
        EXPECT_FALSE(m_flow.draft()) << "committed without a countdown";
        EXPECT_EQ(m_flow.resultText(), c.result);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_voice.texts().isEmpty(); }));
        // Where no sentence is given, the wording is left open and only the promise of a reminder
        // is ruled out.
        if (!c.spoken.isEmpty())
            EXPECT_EQ(m_voice.texts().last(), c.spoken);
        else
            EXPECT_FALSE(m_voice.texts().last().contains(u"알려 드릴게요"_s))
                << m_voice.texts().last().toStdString();
    }
}

TEST_F(SpokenQuickAddTest, TheCardsControls)
{
    // Edit: the line goes into the field, no task.
    QString edited;
    // The slot writes to a local variable, so edited always holds the last line sent to the field,
    // also in the later parts of this test.
    QObject::connect(
        &m_flow, &SpokenQuickAdd::editLine, &m_flow, [&](const QString &line) { edited = line; });
    say(u"내일 오후 3시 치과"_s);
    // Ends the capture at once, without waiting for the silence.
    m_flow.finishVoice();
    recognition()->answer(u"내일 오후 3시 치과"_s, true);
    settle();
    m_flow.editDraft();
    EXPECT_FALSE(m_flow.draft());
    // The field gets a line rebuilt from the reading, with the date as 12/20 and the time as
    // 15:00, not the words as spoken.
    EXPECT_EQ(edited, u"치과 12/20 15:00"_s);
    // Longer than the four-second countdown, so a countdown left running would have added the task
    // by now.
    m_clock.advance(10s);
    EXPECT_TRUE(titles().isEmpty());

    // Cancel, then retry: the new capture clears the old draft and result.
    say(u"빨래"_s);
    m_flow.finishVoice();
    recognition()->answer(u"빨래"_s, true);
    settle();
    m_flow.cancelDraft();
    EXPECT_FALSE(m_flow.draft());
    say(u"청소"_s);
    m_flow.finishVoice();
    recognition()->answer(u"청소"_s, true);
    settle();
    // Commits without waiting for the countdown. The cancelled draft must not turn up beside it.
    m_flow.commitDraft();
    EXPECT_EQ(titles(), (QStringList{u"청소"_s}));
    m_flow.startVoice();
    EXPECT_TRUE(m_flow.resultText().isEmpty()) << "a new capture hides the result line";

    // A line with no title goes into the field.
    m_flow.cancelCapture();
    say(u"내일 오후 3시"_s);
    m_flow.finishVoice();
    recognition()->answer(u"내일 오후 3시"_s, true);
    settle();
    EXPECT_FALSE(m_flow.draft());
    // A date and a time alone make no task. Unlike after editDraft(), the line reaches the field
    // exactly as it was heard.
    EXPECT_EQ(edited, u"내일 오후 3시"_s);

    // Nothing heard: no card.
    m_flow.startVoice();
    // The recogniser gives no answer here, so the clock alone has to bring the capture to its end.
    m_clock.advance(10250ms);
    m_clock.advance(2s);
    EXPECT_EQ(m_speech.phase(), Phase::idle);
    EXPECT_FALSE(m_flow.draft());
}

TEST_F(SpokenQuickAddTest, ReadsWithAIOnlyWithAUsableKoreanModel)
{
    EXPECT_FALSE(m_flow.readsWithAI()) << "no model";
    // Both conditions must hold: a model that is available but lacks Korean counts as little as
    // one that is missing.
    const struct
    {
        bool available;
        bool korean;
        bool readsWithAI;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto &c : cases) {
        const auto model = std::make_shared<ScriptedTaskLanguageModel>(std::nullopt);
        model->setAvailable(c.available);
        model->setSupportsKorean(c.korean);
        const SpokenQuickAdd flow{m_speech, {*m_context, m_reminders, m_clock, nullptr, model}};
        EXPECT_EQ(flow.readsWithAI(), c.readsWithAI) << c.available << c.korean;
    }
}

TEST_F(SpokenQuickAddTest, ALateReadingAndLeavingTheTab)
{
    // The microphone during the reading starts anew; the late reading is dropped.
    {
        // Scripted to answer with a valid task, so a draft would appear if the late answer were
        // used.
        const auto model = std::make_shared<ScriptedTaskLanguageModel>(SpokenTask{u"빨래"_s, {}, -1, 0});
        SpokenQuickAdd slow{m_speech, {*m_context, m_reminders, m_clock, nullptr, model}};
        slow.startVoice();
        recognition()->answer(u"빨래"_s);
        slow.finishVoice();
        recognition()->answer(u"빨래"_s, true);
        ASSERT_TRUE(slow.draft());
        // A draft without a result means that the reading is under way. There is no settle()
        // before this check, as it could let the answer in.
        EXPECT_FALSE(slow.draft()->result) << "being read";
        slow.toggle();
        EXPECT_EQ(m_speech.phase(), Phase::listening);
        // The model reads the line on its own thread; its answer then reaches the main thread.
        EXPECT_TRUE(slow.isReading());
        // The reading runs on a real thread that the manual clock does not drive, so this waits in
        // real time, for 20 s at most.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !slow.isReading(); }, 20000));
        EXPECT_TRUE(model->lastPrompt().contains(u"빨래"_s)) << "the model read the line";
        EXPECT_FALSE(slow.draft()) << "the late reading is dropped";
        // Both flows share m_speech, so this capture must end before m_flow uses it again.
        slow.cancelCapture();
    }

    // Leaving cancels the capture, the countdown and a pending start.
    m_flow.cancelCapture();
    say(u"청소"_s);
    m_flow.finishVoice();
    recognition()->answer(u"청소"_s, true);
    settle();
    ASSERT_TRUE(m_flow.draft());
    m_flow.leave();
    // Well past the four seconds of the countdown, so a task would be there if leaving had not
    // stopped it.
    m_clock.advance(10s);
    EXPECT_TRUE(titles().isEmpty()) << "the countdown stopped";
    // This start is delayed by 800 ms. Leaving within that time must drop it, and the full second
    // after it would show a start that still came.
    m_flow.startPending();
    m_flow.leave();
    m_clock.advance(1s);
    EXPECT_EQ(m_speech.phase(), Phase::idle);
    m_flow.startPending();
    // Pins the delay exactly: idle after 799 ms and listening one millisecond later.
    m_clock.advance(799ms);
    EXPECT_EQ(m_speech.phase(), Phase::idle);
    m_clock.advance(1ms);
    EXPECT_EQ(m_speech.phase(), Phase::listening);
    m_flow.leave();
    EXPECT_EQ(m_speech.phase(), Phase::idle);
}

} // namespace
