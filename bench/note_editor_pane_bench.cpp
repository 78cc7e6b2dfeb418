// The notes tab's editor pane on a 200 KB note, offscreen, over a store of 10,000 notes: a keystroke
// in EDIT, in EDIT with the side panel open and in SPLIT, and a paste of 200 KB over the whole note
// in EDIT and in SPLIT. Every arm has a pane of its own, made for it and settled (nothing left for
// its event loop to do) before it is measured, and each action is measured as the user meets it:
// the key goes to the editor, then everything it led to (styling, the preview, the panel, layout,
// painting) runs until the event loop is idle before the clock stops. Each figure is the median of
// its rounds, so that a round the busy machine interrupts does not decide. Goals, against the EDIT
// arm of the same run: the side panel at most 1.5x, a SPLIT keystroke at most 2x, a SPLIT paste at
// most 1.5x.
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
#include "note_open_peer.h"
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
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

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

// A key sent to `widget`, and everything it led to until the event loop is idle.
Steady::duration press(
    QWidget *widget, int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return NoteOpenPeer::untilIdle([&] {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(widget, &event);
    });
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
    const NoteOpenPeer::StillCaret stillCaret;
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

    // Settled unless `settled` is false, for a caller that times the opening until the pane is.
    Pane(Shell &shell, Note *note, EditorMode mode, bool withSide, bool settled = true)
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
        // The scroll to the caret is written down a moment later.
        if (settled)
            NoteOpenPeer::untilIdle([] {}, NoteOpenPeer::IdleWatch::settled);
    }

    ~Pane()
    {
        side.reset();
        pane.reset();
        drain();
    }

    // Nothing left to do, not even a timer of what the pane was made with (its settings written).
    void settle()
    {
        NoteOpenPeer::untilIdle([] {});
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

    bool replaced = true; // every paste replaced the whole note
};

double milliseconds(Steady::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

constexpr int strokesPerPane = 10;

// The median of `samples`, in milliseconds; not a number when there are none.
double medianMs(std::vector<Steady::duration> samples)
{
    if (samples.empty())
        return std::nan("");
    std::sort(samples.begin(), samples.end());
    return milliseconds(samples[samples.size() / 2]);
}

void BM_KeystrokeIn200KBNote(benchmark::State &state)
{
    Shell shell;
    const QString text = longNote(200 * 1024);
    std::vector<Steady::duration> editTimes, sideTimes, splitTimes;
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
                editTimes.push_back(edit.keystrokes());
        }
        {
            Pane side(shell, text, EditorMode::edit, true);
            const qsizetype reads = side.side->model()->textReads();
            for (int i = 0; i < strokesPerPane; ++i)
                sideTimes.push_back(side.keystrokes());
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
                splitTimes.push_back(split.keystrokes());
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
    // A keystroke is a character typed and taken back.
    state.counters["edit_ms"] = medianMs(editTimes);
    state.counters["side_ms"] = medianMs(sideTimes);
    state.counters["split_ms"] = medianMs(splitTimes);
    state.counters["panel_text_reads_per_keystroke"] = double(panelReads) / double(strokes);
    state.counters["preview_blocks"] = double(previewBlocks);
    state.counters["preview_blocks_made_per_keystroke"] = double(blocksMade) / double(strokes);
    state.counters["preview_lines_read_per_keystroke"] = double(linesRead) / double(strokes);
    state.counters["preview_blocks_measured_per_keystroke"] = double(blocksMeasured) / double(strokes);
    state.counters["preview_layouts_per_keystroke"] = double(previewLayouts) / double(strokes);
    goals.did("the preview followed every keystroke", followed && linesRead >= splitStrokes);
    goals.atMost("side_over_closed", medianMs(sideTimes) / medianMs(editTimes), 1.5);
    goals.atMost("split_over_edit", medianMs(splitTimes) / medianMs(editTimes), 2);
}
BENCHMARK(BM_KeystrokeIn200KBNote)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PasteOver200KBNote(benchmark::State &state)
{
    Shell shell;
    const QString texts[] = {longNote(200 * 1024), longNote(200 * 1024, 3)};
    std::vector<Steady::duration> editTimes, splitTimes;
    qint64 pastes = 0;
    qint64 blocksMade = 0;
    qint64 blocksMeasured = 0;
    qint64 previewLayouts = 0;
    bool pasted = true;
    BenchGoals goals(state);
    for (auto _ : state) {
        {
            Pane edit(shell, texts[0], EditorMode::edit, false);
            editTimes.push_back(edit.paste(texts[1]));
            editTimes.push_back(edit.paste(texts[0]));
            pasted = pasted && edit.replaced;
        }
        {
            Pane split(shell, texts[0], EditorMode::split, false);
            MarkdownView *preview = split.pane->preview();
            const qsizetype made = preview->blocksMade();
            const qsizetype measured = preview->blocksMeasured();
            const qint64 layouts = split.previewLayouts.count;
            splitTimes.push_back(split.paste(texts[1]));
            splitTimes.push_back(split.paste(texts[0]));
            blocksMeasured += preview->blocksMeasured() - measured;
            pasted = pasted && split.replaced;
            blocksMade += preview->blocksMade() - made;
            previewLayouts += split.previewLayouts.count - layouts;
        }
        pastes += 2;
    }
    state.counters["paste_kb"] = double(texts[1].toUtf8().size()) / 1024;
    state.counters["pastes_per_arm"] = double(pastes);
    state.counters["edit_ms"] = medianMs(editTimes);
    state.counters["split_ms"] = medianMs(splitTimes);
    state.counters["preview_blocks_made_per_paste"] = double(blocksMade) / double(pastes);
    state.counters["preview_blocks_measured_per_paste"] = double(blocksMeasured) / double(pastes);
    state.counters["preview_layouts_per_paste"] = double(previewLayouts) / double(pastes);
    goals.did("every paste replaced the whole note", pasted);
    // The preview follows a paste as the editor does, laying out the screen that shows it: at 3x, as
    // when it measured every block, the goal would pass a preview twice as slow.
    goals.atMost("split_over_edit", medianMs(splitTimes) / medianMs(editTimes), 1.5);
}
BENCHMARK(BM_PasteOver200KBNote)->Unit(benchmark::kMillisecond)->Iterations(3);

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

// Qt's plain text widget: the same note as plain text in a QPlainTextEdit of the pane's size, the
// caret where the pane's is, keys sent and queued work run as in the pane.
struct BareTextEdit
{
    QPlainTextEdit edit;

    BareTextEdit(const QString &text, qsizetype caret)
    {
        edit.setPlainText(text);
        edit.resize(500, 800);
        edit.show();
        edit.setFocus();
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(int(caret));
        edit.setTextCursor(cursor);
        NoteOpenPeer::untilIdle([] {});
    }

    Steady::duration press(int key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return ::press(&edit, key, text, modifiers);
    }
};

// Typing in the middle row of a long table in SPLIT, as the user meets it (the key, then
// everything it led to until the event loop is idle): a character typed and taken back, and a
// Return that adds a row, which Ctrl+Z takes out again outside the clock. Each size has a pane of
// its own, whose first round is left out of the figures (its first keys find the fonts); each
// figure is the median of its rounds. The same keys go, in turn with the pane's, to Qt's plain
// text widget holding the same text at the same caret, as the peer. Goals: in tables of 600 and
// 5,000 rows a keystroke (the character and its Backspace) and a Return each within a 16 ms frame;
// and from 100 to 5,000 rows the keystroke and the Return grow at most 2.5x as much as the plain
// widget's do. The plain widget does not grow at all (it lays out and paints the line typed in);
// the program reads the note's text once or twice over at every keystroke (the note's content,
// its facts, the preview's table), which grows with the note: about 1.5x from 100 to 5,000 rows.
// The goal holds that growth to what it is, where a peer that grew by itself (a text edit laying
// out every line below the caret) let it grow unseen.
void BM_TypingInALongTable(benchmark::State &state)
{
    Shell shell;
    constexpr int sizes[] = {100, 600, 5000};
    struct Samples
    {
        std::vector<Steady::duration> key, enter, bareKey, bareEnter;
    };
    Samples samples[std::size(sizes)];
    bool inTable = true;
    bool rowsAdded = true;
    BenchGoals goals(state);
    for (auto _ : state) {
        for (size_t s = 0; s < std::size(sizes); ++s) {
            const QString text = tableNote(sizes[s]);
            // In the middle row, at the end of its second cell.
            const QString row = u"| 점심 식사 %1 "_s.arg(sizes[s] / 2);
            const qsizetype caret = text.indexOf(row) + row.size() - 1;
            // The pane and the plain widget take their keys in turn, so that the load of the
            // machine falls alike on both.
            Pane split(shell, text, EditorMode::split, false);
            split.pane->editor()->selectRange({caret, 0});
            split.settle();
            BareTextEdit bare(text, caret);
            inTable = inTable && split.pane->controller()->tableAtCursor().has_value();
            for (int i = -1; i < strokesPerPane; ++i) {
                const Steady::duration key = split.keystrokes();
                const Steady::duration enter = split.press(Qt::Key_Return, u"\r"_s);
                rowsAdded = rowsAdded && split.pane->note()->content().size() > text.size();
                split.press(Qt::Key_Z, QString(), Qt::ControlModifier);
                split.pane->editor()->selectRange({caret, 0});
                split.settle();
                const Steady::duration bareKey
                    = bare.press(Qt::Key_A, u"a"_s) + bare.press(Qt::Key_Backspace, QString());
                const Steady::duration bareEnter = bare.press(Qt::Key_Return, u"\r"_s);
                bare.press(Qt::Key_Z, QString(), Qt::ControlModifier);
                if (i >= 0) {
                    samples[s].key.push_back(key);
                    samples[s].enter.push_back(enter);
                    samples[s].bareKey.push_back(bareKey);
                    samples[s].bareEnter.push_back(bareEnter);
                }
            }
            rowsAdded = rowsAdded && split.pane->note()->content() == text;
        }
    }
    state.counters["strokes_per_size"] = double(samples[0].key.size());
    for (size_t s = 0; s < std::size(sizes); ++s) {
        const std::string rows = std::to_string(sizes[s]);
        state.counters["key_ms_" + rows] = medianMs(samples[s].key);
        state.counters["return_ms_" + rows] = medianMs(samples[s].enter);
        state.counters["bare_key_ms_" + rows] = medianMs(samples[s].bareKey);
        state.counters["bare_return_ms_" + rows] = medianMs(samples[s].bareEnter);
    }
    goals.did("the caret stood in the table", inTable);
    goals.did("every Return added a row and its undo took it out", rowsAdded);
    const size_t big = std::size(sizes) - 1;
    const auto growth = [big, &samples](auto Samples::*times) {
        return medianMs(samples[big].*times) / medianMs(samples[0].*times);
    };
    state.counters["key_5000_over_100"] = growth(&Samples::key);
    state.counters["return_5000_over_100"] = growth(&Samples::enter);
    goals.atMost("key_growth_over_bare", growth(&Samples::key) / growth(&Samples::bareKey), 2.5);
    goals.atMost("return_growth_over_bare", growth(&Samples::enter) / growth(&Samples::bareEnter), 2.5);
    for (const size_t s : {size_t(1), big}) {
        const std::string rows = std::to_string(sizes[s]);
        goals.atMost(
            ("key_" + rows + "_ms_per_frame").c_str(), medianMs(samples[s].key) / BenchGoals::frameMs, 1);
        goals.atMost(("return_" + rows + "_ms_per_frame").c_str(),
            medianMs(samples[s].enter) / BenchGoals::frameMs, 1);
    }
}
BENCHMARK(BM_TypingInALongTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// A note around one line of `characters` characters: a pasted article, without a break, its words
// as a note's lines hold them (links, tags, emphasis, code).
QString longLineNote(qsizetype characters)
{
    const QStringList lines = longNote(4 * characters).split(u'\n', Qt::SkipEmptyParts);
    QString line;
    for (qsizetype i = 0; line.size() < characters; ++i) {
        // A heading's or a quote's mark means nothing in the middle of a line.
        QStringView words = lines[i % lines.size()];
        for (const QStringView mark : {u"## ", u"> "}) {
            if (words.startsWith(mark))
                words = words.sliced(mark.size());
        }
        line += words;
        line += u' ';
    }
    line.truncate(characters);
    return u"# 붙여 넣은 글\n\n"_s + line + u"\n\n끝."_s;
}

// A key in the middle of a line of 65,000 characters in EDIT, as the user meets it: a character
// typed, then its Backspace, each until the event loop is idle; the figure of each is the median
// of its rounds, the first round left out. The same keys go, in turn with the pane's, to Qt's
// plain text widget holding the same text at the same caret, as the peer. Goal: each key at most
// 2.5x the plain widget's. Qt lays a line out whole at every change of it, and that alone takes
// the plain widget about two frames for a line this long: within a frame is out of reach of any
// editor made on Qt's text layout. The program styles the line on top, and Qt's layout pays for
// every styled run of it again at each key (about 1.5x to 2x the plain widget's key).
void BM_KeystrokeInALongLine(benchmark::State &state)
{
    Shell shell;
    const QString text = longLineNote(65'000);
    const qsizetype caret = text.size() / 2;
    std::vector<Steady::duration> typed, erased, bareTyped, bareErased;
    bool same = true;
    BenchGoals goals(state);
    for (auto _ : state) {
        // The pane and the plain widget take their keys in turn, so that the load of the machine
        // falls alike on both.
        Pane edit(shell, text, EditorMode::edit, false);
        edit.pane->editor()->selectRange({caret, 0});
        edit.settle();
        BareTextEdit bare(text, caret);
        for (int i = -1; i < strokesPerPane; ++i) {
            const Steady::duration key = edit.press(Qt::Key_A, u"a"_s);
            const Steady::duration back = edit.press(Qt::Key_Backspace, QString());
            const Steady::duration bareKey = bare.press(Qt::Key_A, u"a"_s);
            const Steady::duration bareBack = bare.press(Qt::Key_Backspace, QString());
            if (i >= 0) {
                typed.push_back(key);
                erased.push_back(back);
                bareTyped.push_back(bareKey);
                bareErased.push_back(bareBack);
            }
        }
        same = same && edit.pane->note()->content() == text;
    }
    state.counters["line_characters"] = double(text.split(u'\n').at(2).size());
    state.counters["key_ms"] = medianMs(typed);
    state.counters["backspace_ms"] = medianMs(erased);
    state.counters["bare_key_ms"] = medianMs(bareTyped);
    state.counters["bare_backspace_ms"] = medianMs(bareErased);
    goals.did("every key was typed and taken back", same);
    state.counters["key_ms_per_frame"] = medianMs(typed) / BenchGoals::frameMs;
    goals.atMost("key_to_bare", medianMs(typed) / medianMs(bareTyped), 2.5);
    goals.atMost("backspace_to_bare", medianMs(erased) / medianMs(bareErased), 2.5);
}
BENCHMARK(BM_KeystrokeInALongLine)->Unit(benchmark::kMillisecond)->Iterations(2);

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

// Opening a 238 KB note of big tables in the pane, as picking it in the list does: the pane made and
// shown, until its event loop is idle. EDIT and SPLIT each open a note of their own, stored and
// the mode chosen before the clock starts. Goal: SPLIT at most 2x EDIT.
void BM_OpenTableHeavyNote(benchmark::State &state)
{
    Shell shell;
    const QString text = tableHeavyNote(238 * 1024);
    std::vector<Steady::duration> editTimes, splitTimes;
    qint64 opens = 0;
    bool tablesShown = true;
    qint64 blocks = 0;
    qint64 blocksMade = 0;
    qint64 blocksMeasured = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        for (const EditorMode mode : {EditorMode::edit, EditorMode::split}) {
            Note *note = shell.addNote(text);
            // The settings file is written a moment after the mode changes.
            shell.defaults.set(Settings::noteEditorMode, qint64(mode));
            NoteOpenPeer::untilIdle([] {});
            std::optional<Pane> pane;
            (mode == EditorMode::edit ? editTimes : splitTimes).push_back(NoteOpenPeer::untilIdle([&] {
                pane.emplace(shell, note, mode, false, false);
            }));
            if (mode == EditorMode::split) {
                const MarkdownView *preview = pane->pane->preview();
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
    state.counters["edit_ms"] = medianMs(editTimes);
    state.counters["split_ms"] = medianMs(splitTimes);
    goals.did("the preview showed the note's tables", tablesShown);
    goals.atMost("split_over_edit", medianMs(splitTimes) / medianMs(editTimes), 2);
}
BENCHMARK(BM_OpenTableHeavyNote)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
