// One keystroke in a 200 KB note in the notes tab's editor pane, offscreen, over a store of 10,000
// notes: with the side panel open against closed, and in SPLIT against EDIT, each measured against
// its floor (the EDIT pane without the panel) in the same run. Three equal notes, one per pane, so
// that no pane hears another one's typing.
#include "bench_store.h"
#include "core/notes/note_side_panel_model.h"
#include "core/notes/store_link_index.h"
#include "core/store/defaults.h"
#include "core/store/settings_table.h"
#include "core/sync/memory_token_store.h"
#include "core/sync/sync_engine.h"
#include "core/tasks/notification_service.h"
#include "core/voice/voice_memo_player.h"
#include "core/voice/voice_services.h"
#include "platform/api/fake_audio_input.h"
#include "platform/api/in_memory_notification_center.h"
#include "platform/api/recording_sound_player.h"
#include "platform/api/speech_recognizer.h"
#include "platform/api/system_clock.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/markdown_view.h"
#include "ui/notes/note_deletion.h"
#include "ui/notes/note_editor_pane.h"
#include "ui/notes/note_side_panel.h"
#include "ui/state/app_state.h"
#include "ui/state/shell_environment.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

// About `bytes` of UTF-8 markdown: headings, checklists with links and tags, plain lines.
QString longNote(qsizetype bytes)
{
    static const QStringList lines = {
        u"## 주간 회의 정리"_s,
        u"- [ ] [[검토]] 자료 준비 #업무"_s,
        u"- [x] ~~보고서~~ 초안 **마감** 확인"_s,
        u"오늘은 *중요한* 일정이 ==세 개== 있고 `deploy` 명령을 다시 확인해야 한다."_s,
        u"> 회의록은 금요일까지 공유"_s,
        u""_s,
        u"그냥 긴 문장으로 이루어진 본문 줄이 여기에 이어진다. 별다른 표시는 없다."_s,
    };
    QStringList note;
    qsizetype size = 0;
    for (qsizetype i = 0; size < bytes; ++i) {
        note << lines[(i * 5) % lines.size()];
        size += note.last().toUtf8().size() + 1;
    }
    return note.join(u'\n');
}

struct Shell
{
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};
    SystemClock clock;
    InMemoryNotificationCenter center;
    NotificationService reminders{center, clock, &defaults};
    std::unique_ptr<ModelContext> context;
    MemoryTokenStore tokens;
    std::unique_ptr<SyncEngine> sync;
    std::unique_ptr<AppState> state;
    std::unique_ptr<StoreLinkIndex> links;
    // No microphone and no recogniser: the panes only carry their dictation engines.
    UnavailableSpeechRecognizer recognizer;
    VoiceMemos memos{dir.filePath(u"VoiceMemos"_s)};
    RecordingSoundPlayer memoSound;
    VoiceMemoPlayer memoPlayer{memos, memoSound};
    VoiceServices voice{
        {[] { return std::make_unique<FakeAudioInput>(); }, nullptr, recognizer}, clock, memos, memoPlayer};
    std::unique_ptr<NoteDeletion> deletion;
    ShellEnvironment environment;

    Shell()
    {
        QString error;
        QFile::copy(BenchStore::generatedStore(), dir.filePath(u"Bench.store"_s));
        context = ModelContext::open(dir.filePath(u"Bench.store"_s), &error);
        sync = std::make_unique<SyncEngine>(
            context.get(), tokens, dir.filePath(u"sync-state.json"_s), reminders, clock);
        state = std::make_unique<AppState>(defaults);
        links = std::make_unique<StoreLinkIndex>(context.get());
        deletion = std::make_unique<NoteDeletion>(context.get(), state.get(), voice);
        environment.appState = state.get();
        environment.sync = sync.get();
        environment.context = context.get();
        environment.defaults = &defaults;
        environment.reminders = &reminders;
        environment.clock = &clock;
        environment.links = links.get();
        environment.voice = &voice;
    }

    Note *addNote(const QString &content)
    {
        Note *note = context->insert(std::make_unique<Note>(u"긴 노트"_s, content));
        context->save();
        return note;
    }
};

// A pane in a window of its own, the caret in the middle of its note.
struct Pane
{
    std::unique_ptr<NoteEditorPane> pane;
    std::unique_ptr<NoteSidePanel> side;

    Pane(Shell &shell, Note *note, EditorMode mode, bool withSide)
    {
        shell.defaults.set(Settings::noteEditorMode, qint64(mode));
        pane = std::make_unique<NoteEditorPane>(
            note, shell.environment, shell.deletion.get(), LayoutClass::wide, false);
        pane->resize(1000, 800);
        pane->show();
        if (withSide) {
            side = std::make_unique<NoteSidePanel>(note, shell.environment);
            side->resize(220, 800);
            side->show();
        }
        QApplication::processEvents();
        pane->editor()->selectRange({note->content().size() / 2, 0});
    }

    void press(int key, const QString &text)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(pane->editor(), &event);
        // What the keystroke queued (the panel's redraw) runs before the next one.
        QApplication::processEvents();
    }

    // One character typed and taken back, so the text is the same in every round.
    Steady::duration keystrokes()
    {
        const auto start = Steady::now();
        press(Qt::Key_A, u"a"_s);
        press(Qt::Key_Backspace, QString());
        return Steady::now() - start;
    }
};

double seconds(Steady::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_KeystrokeIn200KBNote(benchmark::State &state)
{
    Shell shell;
    const QString text = longNote(200 * 1024);
    Pane edit(shell, shell.addNote(text), EditorMode::edit, false);
    Pane side(shell, shell.addNote(text), EditorMode::edit, true);
    Pane split(shell, shell.addNote(text), EditorMode::split, false);
    const qsizetype readsBefore = side.side->model()->textReads();
    const qsizetype blocksBefore = split.pane->preview()->blocksMade();
    const qsizetype linesBefore = split.pane->preview()->linesRead();
    Steady::duration editTime{};
    Steady::duration sideTime{};
    Steady::duration splitTime{};
    qint64 strokes = 0;
    for (auto _ : state) {
        editTime += edit.keystrokes();
        sideTime += side.keystrokes();
        splitTime += split.keystrokes();
        strokes += 2;
    }
    state.counters["note_kb"] = double(text.toUtf8().size()) / 1024;
    state.counters["notes_in_store"] = double(shell.context->fetch<Note>().size());
    state.counters["side_over_closed"] = seconds(sideTime) / seconds(editTime);
    state.counters["split_over_edit"] = seconds(splitTime) / seconds(editTime);
    state.counters["panel_text_reads_per_keystroke"]
        = double(side.side->model()->textReads() - readsBefore) / double(strokes);
    state.counters["preview_blocks_made_per_keystroke"]
        = double(split.pane->preview()->blocksMade() - blocksBefore) / double(strokes);
    state.counters["preview_lines_read_per_keystroke"]
        = double(split.pane->preview()->linesRead() - linesBefore) / double(strokes);
    state.counters["preview_blocks"] = double(split.pane->preview()->blocks().size());
}
BENCHMARK(BM_KeystrokeIn200KBNote)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
