// The notes tab's editor pane on a 200 KB note, offscreen, over a store of 10,000 notes: a keystroke
// in EDIT, in EDIT with the side panel open and in SPLIT, and a paste of 200 KB over the whole note
// in EDIT and in SPLIT. Every arm has a pane of its own, made for it and settled (its event queue
// drained, its text laid out) before it is measured, and each action is measured as the user meets
// it: the key goes to the editor, then everything it queued (styling, the preview, the panel,
// layout, painting) runs before the clock stops. Goals, against the EDIT arm of the same run: the
// side panel at most 1.5x, a SPLIT keystroke at most 2x, a SPLIT paste at most 1.6x (it takes about
// as long as in EDIT; 3x passed it twice as slow).
#include "bench_goal.h"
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

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

// About `bytes` of UTF-8 markdown: headings, checklists with links and tags, plain lines; `shift`
// starts the rotation elsewhere, so two notes of the same size differ on every line.
QString longNote(qsizetype bytes, int shift = 0)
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
        note << lines[(i * 5 + shift) % lines.size()] + (shift ? u" ·"_s : QString());
        size += note.last().toUtf8().size() + 1;
    }
    return note.join(u'\n');
}

// Runs what is queued until nothing is left: posted events, due timers, deferred deletions.
void drain()
{
    for (int round = 0; round < 100'000; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
            return;
    }
}

// A key sent to `widget`, and everything it queued.
Steady::duration press(
    QWidget *widget, int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const auto start = Steady::now();
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &event);
    drain();
    return Steady::now() - start;
}

// Counts the layout passes a widget asks for.
class LayoutRequests : public QObject
{
public:
    qint64 count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return false;
    }
};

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
        state = std::make_unique<AppState>(defaults, clock);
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

    // A note of its own for every pane, so that no pane hears another one's typing.
    Note *addNote(const QString &content)
    {
        Note *note = context->insert(std::make_unique<Note>(u"긴 노트"_s, content, clock.now(), clock.now()));
        context->save();
        return note;
    }
};

// A pane in a window of its own, settled, the caret in the middle of its note.
struct Pane
{
    std::unique_ptr<NoteEditorPane> pane;
    std::unique_ptr<NoteSidePanel> side;
    LayoutRequests previewLayouts;

    Pane(Shell &shell, const QString &text, EditorMode mode, bool withSide)
        : Pane(shell, shell.addNote(text), mode, withSide)
    { }

    Pane(Shell &shell, Note *note, EditorMode mode, bool withSide)
    {
        const QString text = note->content();
        shell.defaults.set(Settings::noteEditorMode, qint64(mode));
        pane = std::make_unique<NoteEditorPane>(
            note, shell.environment, shell.deletion.get(), LayoutClass::wide, false);
        pane->resize(1000, 800);
        pane->show();
        if (withSide) {
            side = std::make_unique<NoteSidePanel>(note, pane->facts(), shell.environment);
            side->resize(220, 800);
            side->show();
        }
        if (MarkdownView *preview = pane->preview())
            preview->installEventFilter(&previewLayouts);
        pane->editor()->setFocus();
        pane->editor()->selectRange({text.size() / 2, 0});
        settle();
    }

    ~Pane()
    {
        side.reset();
        pane.reset();
        drain();
    }

    // Nothing left queued, and the editor's text laid out to its end, as it is within moments of
    // opening.
    void settle()
    {
        drain();
        pane->editor()->document()->documentLayout()->documentSize();
        drain();
    }

    // The key, and everything it queued.
    Steady::duration press(int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return ::press(pane->editor(), key, text, modifiers);
    }

    // One character typed and taken back, so the text is the same in every round; in this order,
    // which the operands of a sum would not keep.
    Steady::duration keystrokes()
    {
        const Steady::duration typed = press(Qt::Key_A, u"a"_s);
        return typed + press(Qt::Key_Backspace, QString());
    }

    // The whole note replaced by `text` from the clipboard.
    Steady::duration paste(const QString &text)
    {
        pane->editor()->selectAll();
        QApplication::clipboard()->setText(text);
        drain();
        const Steady::duration time = press(Qt::Key_V, QString(), Qt::ControlModifier);
        replaced = replaced && pane->note()->content() == text;
        return time;
    }

    // The note, showing texts[0], replaced by texts[1] and then by texts[0] again.
    Steady::duration pasteTwice(const QString (&texts)[2])
    {
        const Steady::duration first = paste(texts[1]);
        return first + paste(texts[0]);
    }

    bool replaced = true; // every paste replaced the whole note
};

double milliseconds(Steady::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

constexpr int strokesPerPane = 10;

void BM_KeystrokeIn200KBNote(benchmark::State &state)
{
    Shell shell;
    const QString text = longNote(200 * 1024);
    Steady::duration editTime{};
    Steady::duration sideTime{};
    Steady::duration splitTime{};
    qint64 strokes = 0;
    qint64 panelReads = 0;
    qint64 blocksMade = 0;
    qint64 linesRead = 0;
    qint64 blocksMeasured = 0;
    qint64 previewLayouts = 0;
    qsizetype previewBlocks = 0;
    qint64 splitStrokes = 0;
    bool followed = true;
    BenchGoals goals(state);
    for (auto _ : state) {
        {
            Pane edit(shell, text, EditorMode::edit, false);
            for (int i = 0; i < strokesPerPane; ++i)
                editTime += edit.keystrokes();
        }
        {
            Pane side(shell, text, EditorMode::edit, true);
            const qsizetype reads = side.side->model()->textReads();
            for (int i = 0; i < strokesPerPane; ++i)
                sideTime += side.keystrokes();
            panelReads += side.side->model()->textReads() - reads;
        }
        {
            Pane split(shell, text, EditorMode::split, false);
            MarkdownView *preview = split.pane->preview();
            const qsizetype made = preview->blocksMade();
            const qsizetype read = preview->linesRead();
            const qsizetype measured = preview->blocksMeasured();
            const qint64 layouts = split.previewLayouts.count;
            for (int i = 0; i < strokesPerPane; ++i)
                splitTime += split.keystrokes();
            blocksMade += preview->blocksMade() - made;
            linesRead += preview->linesRead() - read;
            blocksMeasured += preview->blocksMeasured() - measured;
            previewLayouts += split.previewLayouts.count - layouts;
            previewBlocks = preview->blocks().size();
            splitStrokes += strokesPerPane;
            // The keystrokes land far below the screen, where the preview makes no view: it reads
            // them, and shows the note as typed once scrolled there.
            followed = followed && preview->blocks() == PreviewBlocks::read(preview->note()->content());
        }
        strokes += 2 * strokesPerPane;
    }
    state.counters["note_kb"] = double(text.toUtf8().size()) / 1024;
    state.counters["notes_in_store"] = double(shell.context->fetch<Note>().size());
    state.counters["keystrokes_per_arm"] = double(strokes);
    state.counters["edit_ms"] = milliseconds(editTime) / double(strokes);
    state.counters["side_ms"] = milliseconds(sideTime) / double(strokes);
    state.counters["split_ms"] = milliseconds(splitTime) / double(strokes);
    state.counters["panel_text_reads_per_keystroke"] = double(panelReads) / double(strokes);
    state.counters["preview_blocks"] = double(previewBlocks);
    state.counters["preview_blocks_made_per_keystroke"] = double(blocksMade) / double(strokes);
    state.counters["preview_lines_read_per_keystroke"] = double(linesRead) / double(strokes);
    state.counters["preview_blocks_measured_per_keystroke"] = double(blocksMeasured) / double(strokes);
    state.counters["preview_layouts_per_keystroke"] = double(previewLayouts) / double(strokes);
    goals.did("the preview followed every keystroke", followed && linesRead >= splitStrokes);
    goals.atMost("side_over_closed", milliseconds(sideTime) / milliseconds(editTime), 1.5);
    goals.atMost("split_over_edit", milliseconds(splitTime) / milliseconds(editTime), 2);
}
BENCHMARK(BM_KeystrokeIn200KBNote)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PasteOver200KBNote(benchmark::State &state)
{
    Shell shell;
    const QString texts[] = {longNote(200 * 1024), longNote(200 * 1024, 3)};
    Steady::duration editTime{};
    Steady::duration splitTime{};
    qint64 pastes = 0;
    qint64 blocksMade = 0;
    qint64 blocksMeasured = 0;
    qint64 previewLayouts = 0;
    bool pasted = true;
    BenchGoals goals(state);
    for (auto _ : state) {
        {
            Pane edit(shell, texts[0], EditorMode::edit, false);
            editTime += edit.pasteTwice(texts);
            pasted = pasted && edit.replaced;
        }
        {
            Pane split(shell, texts[0], EditorMode::split, false);
            MarkdownView *preview = split.pane->preview();
            const qsizetype made = preview->blocksMade();
            const qsizetype measured = preview->blocksMeasured();
            const qint64 layouts = split.previewLayouts.count;
            splitTime += split.pasteTwice(texts);
            blocksMeasured += preview->blocksMeasured() - measured;
            pasted = pasted && split.replaced;
            blocksMade += preview->blocksMade() - made;
            previewLayouts += split.previewLayouts.count - layouts;
        }
        pastes += 2;
    }
    state.counters["paste_kb"] = double(texts[1].toUtf8().size()) / 1024;
    state.counters["pastes_per_arm"] = double(pastes);
    state.counters["edit_ms"] = milliseconds(editTime) / double(pastes);
    state.counters["split_ms"] = milliseconds(splitTime) / double(pastes);
    state.counters["preview_blocks_made_per_paste"] = double(blocksMade) / double(pastes);
    state.counters["preview_blocks_measured_per_paste"] = double(blocksMeasured) / double(pastes);
    state.counters["preview_layouts_per_paste"] = double(previewLayouts) / double(pastes);
    goals.did("every paste replaced the whole note", pasted);
    goals.atMost("split_over_edit", milliseconds(splitTime) / milliseconds(editTime), 1.6);
}
BENCHMARK(BM_PasteOver200KBNote)->Unit(benchmark::kMillisecond)->Iterations(2);

// A short note around one table of `rows` rows of three columns, Korean and numbers as a real
// ledger holds them.
QString tableNote(int rows)
{
    QStringList lines{u"# 가계부"_s, u"이번 달 지출을 정리한다."_s, QString(), u"| 날짜 | 항목 | 금액 |"_s,
        u"| --- | --- | --- |"_s};
    for (int i = 0; i < rows; ++i)
        lines << u"| 3월 %1일 | 점심 식사 %2 | %3원 |"_s.arg(i % 31 + 1).arg(i).arg(8000 + i * 10);
    lines << QString() << u"## 메모"_s << u"다음 달에는 줄이자."_s;
    return lines.join(u'\n');
}

// The text widget the editor is made on, bare: the same note as plain text in a QTextEdit of the
// pane's size, the caret where the pane's is, keys sent and queued work run as in the pane.
struct BareTextEdit
{
    QTextEdit edit;

    BareTextEdit(const QString &text, qsizetype caret)
    {
        edit.setPlainText(text);
        edit.resize(500, 800);
        edit.show();
        edit.setFocus();
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(int(caret));
        edit.setTextCursor(cursor);
        drain();
        edit.document()->documentLayout()->documentSize();
        drain();
    }

    Steady::duration press(int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return ::press(&edit, key, text, modifiers);
    }
};

// Typing in the middle row of a long table in SPLIT, as the user meets it (the key, then everything
// it queued): a character typed and taken back, and a Return that adds a row, which Ctrl+Z takes
// out again outside the clock, in three rounds: the keys of one round of the smallest table take a
// few milliseconds, too few to tell growth from noise. Each size has a pane of its own. The same
// keys go to a bare QTextEdit holding the same text at the same caret, as the peer. Goals: in a
// table of 5,000 rows a keystroke and a Return each within 0.85 of a 16 ms frame, and the growth
// from a table of 100 rows of a keystroke at most 0.7x, of a Return at most 1.2x the bare
// QTextEdit's own growth over the same sizes (they grow about 0.4x to 0.55x and 0.8x as much; a
// whole frame and 1.5x passed them at twice their cost). The widget the editor is made on grows by
// itself with the text it holds (a character typed in the middle of 5,000 rows costs it several
// times what it costs in 100), which no work of the preview or the tables can take back: judged
// against that peer, the goal holds the program to adding no growth of its own.
void BM_TypingInALongTable(benchmark::State &state)
{
    Shell shell;
    constexpr int sizes[] = {100, 1000, 5000};
    Steady::duration keyTime[std::size(sizes)]{};
    Steady::duration returnTime[std::size(sizes)]{};
    Steady::duration bareKeyTime[std::size(sizes)]{};
    Steady::duration bareReturnTime[std::size(sizes)]{};
    qint64 strokes = 0;
    bool inTable = true;
    bool rowsAdded = true;
    BenchGoals goals(state);
    for (auto _ : state) {
        for (size_t s = 0; s < std::size(sizes); ++s) {
            const QString text = tableNote(sizes[s]);
            // In the middle row, at the end of its second cell.
            const QString row = u"| 점심 식사 %1 "_s.arg(sizes[s] / 2);
            const qsizetype caret = text.indexOf(row) + row.size() - 1;
            {
                Pane split(shell, text, EditorMode::split, false);
                split.pane->editor()->selectRange({caret, 0});
                split.settle();
                inTable = inTable && split.pane->controller()->tableAtCursor().has_value();
                for (int i = 0; i < strokesPerPane; ++i) {
                    keyTime[s] += split.keystrokes();
                    returnTime[s] += split.press(Qt::Key_Return, u"\r"_s);
                    rowsAdded = rowsAdded && split.pane->note()->content().size() > text.size();
                    split.press(Qt::Key_Z, QString(), Qt::ControlModifier);
                    split.pane->editor()->selectRange({caret, 0});
                    split.settle();
                }
                rowsAdded = rowsAdded && split.pane->note()->content() == text;
            }
            BareTextEdit bare(text, caret);
            for (int i = 0; i < strokesPerPane; ++i) {
                bareKeyTime[s] += bare.press(Qt::Key_A, u"a"_s);
                bareKeyTime[s] += bare.press(Qt::Key_Backspace, QString());
                bareReturnTime[s] += bare.press(Qt::Key_Return, u"\r"_s);
                bare.press(Qt::Key_Z, QString(), Qt::ControlModifier);
            }
        }
        strokes += strokesPerPane;
    }
    const auto perStroke = [strokes](Steady::duration d) { return milliseconds(d) / double(strokes); };
    state.counters["strokes_per_size"] = double(strokes);
    for (size_t s = 0; s < std::size(sizes); ++s) {
        const std::string rows = std::to_string(sizes[s]);
        state.counters["key_ms_" + rows] = perStroke(keyTime[s]);
        state.counters["return_ms_" + rows] = perStroke(returnTime[s]);
        state.counters["bare_key_ms_" + rows] = perStroke(bareKeyTime[s]);
        state.counters["bare_return_ms_" + rows] = perStroke(bareReturnTime[s]);
    }
    goals.did("the caret stood in the table", inTable);
    goals.did("every Return added a row and its undo took it out", rowsAdded);
    const size_t big = std::size(sizes) - 1;
    const auto growth = [big](const Steady::duration(&times)[std::size(sizes)]) {
        return milliseconds(times[big]) / milliseconds(times[0]);
    };
    state.counters["key_5000_over_100"] = growth(keyTime);
    state.counters["return_5000_over_100"] = growth(returnTime);
    goals.atMost("key_growth_over_bare", growth(keyTime) / growth(bareKeyTime), 0.7);
    goals.atMost("return_growth_over_bare", growth(returnTime) / growth(bareReturnTime), 1.2);
    goals.atMost("key_5000_ms_per_frame", perStroke(keyTime[big]) / 16, 0.85);
    goals.atMost("return_5000_ms_per_frame", perStroke(returnTime[big]) / 16, 0.85);
}
BENCHMARK(BM_TypingInALongTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// About `bytes` of a README of big tables: sections of a heading, a paragraph and a table of 150
// rows of four columns, as a long project's documentation holds them.
QString tableHeavyNote(qsizetype bytes)
{
    QStringList lines;
    qsizetype size = 0;
    for (int section = 0; size < bytes; ++section) {
        QStringList part{u"## 옵션 %1"_s.arg(section),
            u"아래 표는 설정 이름과 기본값, 설명을 정리한 것이다."_s, QString(),
            u"| 이름 | 기본값 | 형식 | 설명 |"_s, u"| --- | --- | --- | --- |"_s};
        for (int row = 0; row < 150; ++row)
            part << u"| `option_%1_%2` | %3 | 정수 | **%2번** 설정의 설명 |"_s.arg(section).arg(row).arg(
                row * 7);
        part << QString();
        for (const QString &line : std::as_const(part))
            size += line.toUtf8().size() + 1;
        lines << part;
    }
    return lines.join(u'\n');
}

// Opening a 238 KB note of big tables in the pane, as picking it in the list does: the pane made,
// shown and settled, its text laid out. EDIT and SPLIT each open a note of their own, stored
// before the clock starts, in three rounds, as one open of each is too few to judge. Goal: SPLIT
// at most 1.6x EDIT (it takes 0.8x to 1.3x; 2x passed it twice as slow).
void BM_OpenTableHeavyNote(benchmark::State &state)
{
    Shell shell;
    const QString text = tableHeavyNote(238 * 1024);
    Steady::duration editTime{};
    Steady::duration splitTime{};
    qint64 opens = 0;
    bool tablesShown = true;
    qint64 blocks = 0;
    qint64 blocksMade = 0;
    qint64 blocksMeasured = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        for (const EditorMode mode : {EditorMode::edit, EditorMode::split}) {
            Note *note = shell.addNote(text);
            const auto start = Steady::now();
            Pane pane(shell, note, mode, false);
            (mode == EditorMode::edit ? editTime : splitTime) += Steady::now() - start;
            if (mode == EditorMode::split) {
                const MarkdownView *preview = pane.pane->preview();
                tablesShown = tablesShown && preview->blocks().size() > 1;
                blocks += preview->blocks().size();
                blocksMade += preview->blocksMade();
                blocksMeasured += preview->blocksMeasured();
            }
        }
        ++opens;
    }
    state.counters["note_kb"] = double(text.toUtf8().size()) / 1024;
    state.counters["preview_blocks"] = double(blocks) / double(opens);
    state.counters["preview_blocks_made"] = double(blocksMade) / double(opens);
    state.counters["preview_blocks_measured"] = double(blocksMeasured) / double(opens);
    state.counters["edit_ms"] = milliseconds(editTime) / double(opens);
    state.counters["split_ms"] = milliseconds(splitTime) / double(opens);
    goals.did("the preview showed the note's tables", tablesShown);
    goals.atMost("split_over_edit", milliseconds(splitTime) / milliseconds(editTime), 1.6);
}
BENCHMARK(BM_OpenTableHeavyNote)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
