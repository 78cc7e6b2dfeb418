// Live styling in the real editor widget, offscreen, each measurement against its floor in the same
// run: the same widget with the highlighter taken off its document.
#include "bench_goal.h"
#include "core/notes/markdown_highlighter.h"
#include "core/store/defaults.h"
#include "core/store/note.h"
#include "note_open_peer.h"
#include "platform/api/system_clock.h"
#include "ui/design/accent_choice.h"
#include "ui/design/surface_theme.h"
#include "ui/design/theme.h"
#include "ui/notes/markdown_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// The processor time of the calling thread. The arms here do their work on the main thread without
// waiting for anything, in a few milliseconds at most: the busy machine taking the processor from
// them for a while would decide a wall clock's figures, and their ratios.
struct Clock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;
    static constexpr bool is_steady = true;

    static time_point now()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
    }
};

MarkdownStyle style()
{
    return MarkdownEditor::styleFor(Theme::standard(), NoteFontSettings{});
}

struct Editor
{
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};
    MarkdownEditorController controller;
    SystemClock clock;
    MarkdownEditor view{&controller, &defaults, clock, style()};
    MarkdownHighlighter *highlighter = view.findChild<MarkdownHighlighter *>();
    qint64 styledMark = 0;

    explicit Editor(bool styled)
    {
        // The unstyled editor's highlighter no longer hears of changes.
        if (!styled)
            QObject::disconnect(view.document(), nullptr, highlighter, nullptr);
        view.resize(800, 600);
        view.show();
        QApplication::processEvents();
    }

    void open(const QString &text, const QString &key)
    {
        view.setDocumentText(text, key);
        QApplication::processEvents(); // the deferred scroll restore, which lays the text out
    }

    // Counts the lines styled from now on.
    void markStyled() { styledMark = highlighter->linesStyled(); }
    qint64 styledSinceMark() const { return highlighter->linesStyled() - styledMark; }

    void press(int key, const QString &text)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&view, &event);
    }

    // One character typed and taken back again, so the text stays the same between rounds.
    void keystrokes()
    {
        press(Qt::Key_A, u"a"_s);
        press(Qt::Key_Backspace, QString());
    }
};

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// In a 2,000-line note one keystroke restyles its own line only. The limit, one line per keystroke,
// is the work itself: the line typed in is restyled, and a keystroke that restyled any other line
// (or its own twice) would be one too many.
void BM_KeystrokeRestyledLines(benchmark::State &state)
{
    QStringList lines = NoteOpenPeer::longNote(1 << 30).split(u'\n').mid(0, 2000);
    Editor editor(true);
    editor.open(lines.join(u'\n'), u"a"_s);
    editor.view.selectRange({editor.view.document()->findBlockByNumber(1000).position() + 2, 0});
    editor.markStyled();
    qint64 strokes = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        editor.keystrokes();
        strokes += 2;
    }
    state.counters["lines"] = double(editor.view.document()->blockCount());
    goals.did("the keystrokes were styled", editor.styledSinceMark() > 0);
    goals.atMost("blocks_restyled_per_keystroke", double(editor.styledSinceMark()) / double(strokes), 1);
}
BENCHMARK(BM_KeystrokeRestyledLines)->Unit(benchmark::kMicrosecond);

// A keystroke in the middle of a 200 KB note, styled against unstyled, each as processor time
// (target: at most 2x). While every keystroke walked the layouts of all the lines below it, that
// walk, alike in both, was most of a keystroke and the styling a tenth on top; the layout now lays
// out the line typed in, and the styling (the line's runs, which Qt's layout goes through run by
// run) is about a third of the work: about 1.3x to 1.5x.
void BM_KeystrokeIn200KBNote(benchmark::State &state)
{
    const QString note = NoteOpenPeer::longNote(200 * 1024);
    Editor styled(true);
    Editor plain(false);
    for (Editor *e : {&styled, &plain}) {
        e->open(note, u"a"_s);
        e->view.selectRange({note.size() / 2, 0});
    }
    styled.markStyled();
    Clock::duration styledTime{};
    Clock::duration plainTime{};
    qint64 strokes = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        auto t0 = Clock::now();
        styled.keystrokes();
        styledTime += Clock::now() - t0;
        t0 = Clock::now();
        plain.keystrokes();
        plainTime += Clock::now() - t0;
        strokes += 2;
    }
    state.counters["note_kb"] = double(note.toUtf8().size()) / 1024;
    state.counters["styled_us"] = seconds(styledTime) / double(strokes) * 1e6;
    state.counters["unstyled_us"] = seconds(plainTime) / double(strokes) * 1e6;
    state.counters["blocks_restyled_per_keystroke"] = double(styled.styledSinceMark()) / double(strokes);
    goals.did("the keystrokes were styled", styled.styledSinceMark() > 0);
    goals.atMost("styled_to_unstyled", seconds(styledTime) / seconds(plainTime), 2);
}
BENCHMARK(BM_KeystrokeIn200KBNote)->Unit(benchmark::kMicrosecond);

// The first position, at or after the middle of `note`, of a line that is (or is not) a table row.
int middleLineStart(const QTextDocument &document, bool tableRow)
{
    for (QTextBlock block = document.findBlock(document.characterCount() / 2); block.isValid();
         block = block.next()) {
        if (block.text().startsWith(u'|') == tableRow && !block.text().isEmpty()
            && !block.text().startsWith(u"```"_s))
            return block.position() + 2;
    }
    return 0;
}

// A keystroke in the middle of a 200 KB note in the note editor, with its own highlighter and
// bindings, against the same keystroke in Qt's plain text widget with the baseline highlighter
// holding the same text, each as processor time; on a plain line (argument 0, target: at most
// 2.5x) and on a table row (argument 1, target: at most 3.5x). The editor does more at each key: it
// keeps the note's line breaks, follows the link being typed and the table under the caret, and
// styles the line with more runs than the baseline, which Qt's layout goes through run by run: a
// table row, every bar of it faded, most of all (about 1.3x to 2x on a body line, 2x to 2.5x on a
// table row). A bare QTextEdit, the peer while the editor laid its text out as one, now takes a
// dozen times the editor's keystroke, walking the layouts of all the lines below it: no goal could
// fail against it.
void BM_KeystrokeAgainstABareTextEdit(benchmark::State &state)
{
    const bool tableRow = state.range(0) == 1;
    const QString note = NoteOpenPeer::longNote(200 * 1024);
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};
    MarkdownEditorController controller;
    SystemClock clock;
    MarkdownEditor editor{&controller, &defaults, clock, style()};
    QPlainTextEdit bare;
    new NoteOpenPeer::PlainMarkdownHighlighter(bare.document());
    editor.resize(800, 600);
    bare.resize(800, 600);
    editor.show();
    bare.show();
    editor.setDocumentText(note, u"a"_s);
    bare.setPlainText(note);
    QApplication::processEvents();
    QTextCursor caret(editor.document());
    caret.setPosition(middleLineStart(*editor.document(), tableRow));
    editor.setTextCursor(caret);
    QTextCursor bareCaret(bare.document());
    bareCaret.setPosition(caret.position());
    bare.setTextCursor(bareCaret);
    QApplication::processEvents();
    const auto keystrokes = [](QWidget *view) {
        QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
        QApplication::sendEvent(view, &a);
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString());
        QApplication::sendEvent(view, &back);
    };
    Clock::duration editorTime{};
    Clock::duration bareTime{};
    qint64 strokes = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        auto t0 = Clock::now();
        keystrokes(&editor);
        editorTime += Clock::now() - t0;
        t0 = Clock::now();
        keystrokes(&bare);
        bareTime += Clock::now() - t0;
        strokes += 2;
    }
    state.counters["keystrokes"] = double(strokes);
    state.counters["caret_in_table"] = controller.tableAtCursor() ? 1 : 0;
    state.counters["same_text"] = editor.text() == bare.toPlainText() ? 1 : 0;
    state.counters["editor_us"] = seconds(editorTime) / double(strokes) * 1e6;
    state.counters["bare_us"] = seconds(bareTime) / double(strokes) * 1e6;
    goals.did(
        "the caret stood where the argument puts it", controller.tableAtCursor().has_value() == tableRow);
    goals.did("both views hold the same text", editor.text() == bare.toPlainText());
    goals.atMost("editor_to_bare", seconds(editorTime) / seconds(bareTime), tableRow ? 3.5 : 2.5);
}
BENCHMARK(BM_KeystrokeAgainstABareTextEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Opening a 200 KB note fully styled against opening it unstyled, as processor time (target: at most
// 3x), each line styled exactly once. Neither lays the note out beyond the screen now, so the
// styling is most of what the styled open adds (about 2x); at 20x, as when both laid out the whole
// note, the goal would pass a styling twice as slow.
void BM_Open200KBNote(benchmark::State &state)
{
    const QString note = NoteOpenPeer::longNote(200 * 1024);
    Editor styled(true);
    Editor plain(false);
    Clock::duration styledTime{};
    Clock::duration plainTime{};
    qint64 opens = 0;
    qint64 restyled = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        // Each round shows another document first, so that every open replaces the whole text.
        for (Editor *e : {&styled, &plain})
            e->open(u"빈 메모"_s, u"other"_s);
        styled.markStyled();
        auto t0 = Clock::now();
        styled.open(note, u"note"_s);
        styledTime += Clock::now() - t0;
        restyled += styled.styledSinceMark();
        t0 = Clock::now();
        plain.open(note, u"note"_s);
        plainTime += Clock::now() - t0;
        ++opens;
    }
    state.counters["lines"] = double(styled.view.document()->blockCount());
    state.counters["styled_ms"] = seconds(styledTime) / double(opens) * 1e3;
    state.counters["unstyled_ms"] = seconds(plainTime) / double(opens) * 1e3;
    state.counters["blocks_restyled_per_open"] = double(restyled) / double(opens);
    goals.did("every open styled each line once", restyled == opens * styled.view.document()->blockCount());
    goals.atMost("styled_to_unstyled", seconds(styledTime) / seconds(plainTime), 3);
}
BENCHMARK(BM_Open200KBNote)->Unit(benchmark::kMillisecond);

// Opening a 200 KB note as the notes tab opens one: a new editor, the note bound to it, shown,
// until the event loop is idle; against a plain text edit given the same text with the baseline
// highlighter, from the same state to the same point (target: at most 1.5x).
void BM_OpenAgainstAPlainTextEdit(benchmark::State &state)
{
    const NoteOpenPeer::StillCaret stillCaret;
    const QString text = NoteOpenPeer::longNote(200 * 1024);
    const QDateTime written(QDate(2026, 3, 2), QTime(9, 0));
    Note note(u"긴 메모"_s, text, written, written);
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};
    SystemClock clock;
    const MarkdownStyle look = style();
    Clock::duration editorTime{};
    Clock::duration bareTime{};
    qint64 opens = 0;
    bool styled = true;
    bool same = true;
    qint64 bareLines = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        {
            MarkdownEditorController controller;
            MarkdownEditor editor{&controller, &defaults, clock, look};
            editor.resize(800, 600);
            editorTime += NoteOpenPeer::untilIdle([&] {
                editor.bindNote(&note);
                editor.show();
            });
            styled = styled && editor.document()->lastBlock().userState() != -1;
            same = same && editor.text() == text;
        }
        const NoteOpenPeer::PlainOpen bare = NoteOpenPeer::openInPlainEdit(text);
        bareTime += bare.time;
        bareLines = bare.lines;
        styled = styled && bare.styled;
        same = same && bare.same;
        ++opens;
    }
    state.counters["note_kb"] = double(text.toUtf8().size()) / 1024;
    state.counters["lines"] = double(bareLines);
    state.counters["opens_per_arm"] = double(opens);
    state.counters["editor_ms"] = seconds(editorTime) / double(opens) * 1e3;
    state.counters["bare_ms"] = seconds(bareTime) / double(opens) * 1e3;
    goals.did("both views styled every line", styled);
    goals.did("both views hold the note's text", same);
    goals.atMost("open_editor_to_bare", seconds(editorTime) / seconds(bareTime), 1.5);
}
BENCHMARK(BM_OpenAgainstAPlainTextEdit)->Unit(benchmark::kMillisecond);

// A change of the look (theme, accent, note font size) with a 200 KB note open, against opening that
// note in the same editor after the changes, and that open against one in an editor that never
// changed its look, as processor time. Targets: a change at most what the open costs (about 0.6x:
// it restyles every line and lays out the screen, where the open also puts the text in), and the
// open after changes at most 1.3x the open in a fresh editor. Restyling a whole note once left
// every later edit of that editor walking thousands of cursor slots the document never gave back,
// which made the next open five times as slow.
void BM_LookChangeWith200KBNoteOpen(benchmark::State &state)
{
    const QString note = NoteOpenPeer::longNote(200 * 1024);
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};
    MarkdownEditorController controller;
    SystemClock clock;
    MarkdownEditor editor{&controller, &defaults, clock, style()};
    editor.resize(800, 600);
    editor.show();
    QApplication::processEvents();
    NoteFontSettings larger;
    larger.sizeIndex = 3;
    const MarkdownStyle looks[] = {style(),
        MarkdownEditor::styleFor(
            Theme::make(true, AccentChoice::blue, SurfaceTheme::slate), NoteFontSettings{}),
        MarkdownEditor::styleFor(Theme::make(false, AccentChoice::red, SurfaceTheme::paper), larger)};
    const auto laidOut = [&] { return editor.document()->documentLayout()->documentSize().height(); };
    Clock::duration openTime{};
    Clock::duration freshTime{};
    Clock::duration changeTime{};
    qint64 changes = 0;
    qint64 looksSeen = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        {
            MarkdownEditorController freshController;
            MarkdownEditor fresh{&freshController, &defaults, clock, looks[0]};
            fresh.resize(800, 600);
            fresh.show();
            fresh.setDocumentText(u"빈 메모"_s, u"other"_s);
            QApplication::processEvents();
            const auto t0 = Clock::now();
            fresh.setDocumentText(note, u"note"_s);
            QApplication::processEvents();
            benchmark::DoNotOptimize(fresh.document()->documentLayout()->documentSize().height());
            freshTime += Clock::now() - t0;
        }
        editor.setMarkdownStyle(looks[0]);
        editor.setDocumentText(u"빈 메모"_s, u"other"_s);
        QApplication::processEvents();
        auto t0 = Clock::now();
        editor.setDocumentText(note, u"note"_s);
        QApplication::processEvents();
        benchmark::DoNotOptimize(laidOut());
        openTime += Clock::now() - t0;
        for (const MarkdownStyle &look : {looks[1], looks[2]}) {
            const QTextBlock heading = editor.document()->findBlock(note.indexOf(u"## "_s));
            const QList<QTextLayout::FormatRange> before = heading.layout()->formats();
            t0 = Clock::now();
            editor.setMarkdownStyle(look);
            QApplication::processEvents();
            benchmark::DoNotOptimize(laidOut());
            changeTime += Clock::now() - t0;
            ++changes;
            looksSeen += heading.layout()->formats() != before ? 1 : 0;
        }
    }
    state.counters["lines"] = double(editor.document()->blockCount());
    state.counters["look_changes"] = double(changes);
    state.counters["headings_restyled_per_change"] = double(looksSeen) / double(changes);
    state.counters["open_ms"] = seconds(openTime) / double(changes / 2) * 1e3;
    state.counters["fresh_open_ms"] = seconds(freshTime) / double(changes / 2) * 1e3;
    state.counters["change_ms"] = seconds(changeTime) / double(changes) * 1e3;
    goals.did("every change restyled the headings", looksSeen == changes);
    goals.atMost("change_to_open",
        (seconds(changeTime) / double(changes)) / (seconds(openTime) / double(changes / 2)), 1);
    goals.atMost("open_after_changes_to_fresh", seconds(openTime) / seconds(freshTime), 1.3);
}
BENCHMARK(BM_LookChangeWith200KBNoteOpen)->Unit(benchmark::kMillisecond);

} // namespace
