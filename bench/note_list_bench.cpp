#include "bench_goal.h"
#include "core/notes/store_tag_counts.h"
#include "core/store/model_context.h"
#include "core/store/record_list_model.h"
#include "ui/notes/note_list_model.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {

constexpr int noteCount = 10'000;

// About 2 KB of a note as people write them: a heading, prose, a checklist, a link or two and a
// few tags from a pool of sixty.
QString noteBody(int n)
{
    QString body = u"## 회의 %1\n"_s.arg(n);
    int line = 0;
    while (body.toUtf8().size() < 1900) {
        switch (++line % 5) {
        case 0:
            body += u"- [ ] 다음 주 일정 확인 (%1)\n"_s.arg(line);
            break;
        case 1:
            body += u"오늘 논의한 내용은 출시 준비와 예산 검토였고, 담당자는 금요일까지 정리한다.\n"_s;
            break;
        case 2:
            body += u"관련: [[주간 보고 %1]]\n"_s.arg(n % 300);
            break;
        default:
            body += u"세부 사항은 회의록을 참고하고 필요한 자료를 공유 폴더에 올린다.\n"_s;
            break;
        }
    }
    body += u"#주제%1 #팀%2 #공통\n"_s.arg(n % 60).arg(n % 7);
    return body;
}

// 10,000 notes over two years, one in twenty of a three-part series, one in a hundred pinned.
ModelContext &notesStore()
{
    static QTemporaryDir dir;
    static const std::unique_ptr<ModelContext> context = [] {
        QString error;
        auto opened = ModelContext::open(dir.filePath(u"Notes.store"_s), &error);
        if (!opened)
            qFatal("cannot open the store: %s", qPrintable(error));
        const QDateTime base = QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC);
        for (int n = 0; n < noteCount; ++n) {
            const QString title
                = n % 20 < 3 ? u"강의 %1 (%2/3)"_s.arg(n / 20).arg(n % 20 + 1) : u"노트 %1"_s.arg(n);
            auto note = std::make_unique<Note>(title, noteBody(n), base.addSecs(-86'400 * (n % 730)), base);
            note->setIsPinned(n % 100 == 0);
            opened->insert(std::move(note));
        }
        if (!opened->save(&error))
            qFatal("cannot save the store: %s", qPrintable(error));
        return opened;
    }();
    return *context;
}

using Steady = std::chrono::steady_clock;

// Sorting the notes by their day alone: what building the list is measured against.
Steady::duration sortByDate(ModelContext &context)
{
    const auto t0 = Steady::now();
    QList<Note *> notes = context.fetch<Note>();
    std::stable_sort(
        notes.begin(), notes.end(), [](const Note *a, const Note *b) { return a->date() > b->date(); });
    benchmark::DoNotOptimize(notes.data());
    return Steady::now() - t0;
}

// Reading the tags of 10,000 notes of 2 KB from scratch, as the program does once per run for the
// store's tag counts that the notes list reads its top tags from.
void BM_CountTagsOfAllNotes(benchmark::State &state)
{
    ModelContext &context = notesStore();
    for (auto _ : state) {
        StoreTagCounts tags(&context);
        benchmark::DoNotOptimize(tags.top(6));
        state.counters["tagReads"] = double(tags.tagReads());
    }
}
BENCHMARK(BM_CountTagsOfAllNotes)->Unit(benchmark::kMillisecond);

// Building the notes list of 10,000 notes: the filter, the order, the parts kept together and the
// top tags (target: at most 3.25x sorting by date; it takes about 2.15x, and 5x passed it twice as
// slow).
void BM_BuildNoteList(benchmark::State &state)
{
    ModelContext &context = notesStore();
    StoreTagCounts tags(&context);
    Steady::duration buildTime{}, sortTime{};
    qsizetype rowsShown = 0, topTags = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Steady::now();
        RecordList<Note> rows(&context);
        NoteListModel model(&rows, &tags);
        topTags = model.topTags().size();
        buildTime += Steady::now() - t0;
        rowsShown = model.size();
        sortTime += sortByDate(context);
    }
    state.counters["rows"] = double(rowsShown);
    state.counters["topTags"] = double(topTags);
    goals.did("every note listed", rowsShown == context.fetch<Note>().size());
    goals.atMost("ratio_build_to_sort", double(buildTime.count()) / double(sortTime.count()), 3.25);
}
BENCHMARK(BM_BuildNoteList)->Unit(benchmark::kMillisecond);

// One keystroke in one note of the built list: its text and its update time change (target: at
// most 1/60 of building the list; it takes about 1/95, and 1/20 passed it at four times its cost).
void BM_RefreshNoteListAfterOneEdit(benchmark::State &state)
{
    ModelContext &context = notesStore();
    StoreTagCounts tags(&context);
    RecordList<Note> rows(&context);
    NoteListModel model(&rows, &tags);
    Note *edited = context.fetch<Note>()[5000];
    QString text = edited->content();
    QDateTime stamp = edited->updatedAt();
    // Building the list, as the keystroke is measured against.
    constexpr int buildRounds = 3;
    Steady::duration buildTime{};
    for (int round = 0; round < buildRounds; ++round) {
        const auto t0 = Steady::now();
        RecordList<Note> built(&context);
        NoteListModel builtModel(&built, &tags);
        benchmark::DoNotOptimize(builtModel.topTags());
        buildTime += Steady::now() - t0;
    }
    const qsizetype readsBefore = tags.tagReads();
    qint64 keystrokes = 0;
    Steady::duration keystrokeTime{};
    // Typing a new paragraph after the heading, a line break every sixty characters.
    qsizetype caret = text.indexOf(u'\n') + 1;
    BenchGoals goals(state);
    for (auto _ : state) {
        text.insert(caret++, keystrokes % 60 == 59 ? u'\n' : u'가');
        stamp = stamp.addSecs(1);
        const auto t0 = Steady::now();
        edited->setContent(text);
        edited->setUpdatedAt(stamp);
        keystrokeTime += Steady::now() - t0;
        ++keystrokes;
    }
    state.counters["rows"] = double(model.size());
    state.counters["keystrokes"] = double(keystrokes);
    state.counters["tagReads"] = double(tags.tagReads() - readsBefore);
    goals.did("the edited note is listed", model.size() > 0);
    goals.atMost("ratio_keystroke_to_build",
        (double(keystrokeTime.count()) / double(keystrokes)) / (double(buildTime.count()) / buildRounds),
        1.0 / 60);
}
BENCHMARK(BM_RefreshNoteListAfterOneEdit)->Unit(benchmark::kMicrosecond);

} // namespace
