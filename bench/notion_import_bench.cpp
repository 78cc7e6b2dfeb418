#include "bench_goal.h"
#include "core/store/model_context.h"
#include "core/transfer/notion_import.h"
#include "core/transfer/zip_reader.h"
#include "core/transfer/zip_writer.h"
#include "platform/api/system_clock.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <chrono>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

constexpr int pageCount = 2'000;
constexpr int databaseRows = 300; // each of the two databases; their rows' pages are among the pages
constexpr int imageCount = 370;
constexpr qsizetype imageBytes = 128 * 1024;

QByteArray id(quint32 n)
{
    return QByteArray::number(n, 16).rightJustified(32, '0');
}

// About 6 KB of page markdown, Korean and ASCII, with the exporter's leftovers (properties, two
// page links, an image, an aside); different for every page.
QByteArray pageText(int n, QRandomGenerator &random)
{
    static const QStringList words = {u"회의"_s, u"일정"_s, u"예산"_s, u"출시"_s, u"검토"_s, u"다음 주"_s,
        u"project"_s, u"notes"_s, u"디자인"_s, u"고객"_s, u"피드백"_s, u"정리"_s};
    QString text = u"# 페이지 %1\n\nStatus: Done\nTags: a, b\n\n"_s.arg(n);
    text += u"<aside>💡 요약: 이번 주 할 일을 정리합니다.</aside>\n\n"_s;
    for (int line = 0; text.size() < 2600; ++line) {
        text += line % 8 == 0 ? u"## "_s : u"- "_s;
        for (int w = 0; w < 10; ++w)
            text += words[random.bounded(int(words.size()))] + u' ';
        if (line == 5 || line == 20)
            text += u"[관련 페이지](%1%20%2.md)"_s.arg(n + line).arg(QString::fromLatin1(id(n + line)));
        if (line == 12)
            text += u"![](%1/img%20%2.png)"_s.arg(n).arg(n);
        text += u'\n';
    }
    return text.toUtf8();
}

// A "Markdown & CSV" export of about 50 MB: 2,000 pages, two databases with their "_all" twins,
// and incompressible images.
const QByteArray &generatedExport()
{
    static const QByteArray archive = [] {
        QRandomGenerator random(46);
        ZipWriter zip;
        int page = 0;
        for (int db = 0; db < 2; ++db) {
            const QString base = u"Export/Tasks %1 "_s.arg(db) + QString::fromLatin1(id(9000 + db));
            QByteArray csv = "Name,Status,Due,Done\n";
            for (int row = 0; row < databaseRows; ++row) {
                const QByteArray title = "Task " + QByteArray::number(db) + "-" + QByteArray::number(row);
                csv += title + (row % 3 == 0 ? ",Done," : ",In progress,") + "2024-03-"
                    + QByteArray::number(row % 28 + 1) + " 오후 2:30," + (row % 2 ? "Yes" : "No") + "\n";
                zip.add(
                    base + u'/' + QString::fromUtf8(title) + u' ' + QString::fromLatin1(id(page)) + u".md"_s,
                    pageText(page, random), ZipWriter::Method::deflated);
                ++page;
            }
            zip.add(base + u".csv"_s, csv, ZipWriter::Method::deflated);
            zip.add(base + u"_all.csv"_s, csv, ZipWriter::Method::deflated);
        }
        for (; page < pageCount; ++page)
            zip.add(u"Export/페이지 %1 "_s.arg(page) + QString::fromLatin1(id(page)) + u".md"_s,
                pageText(page, random), ZipWriter::Method::deflated);
        for (int i = 0; i < imageCount; ++i) {
            QByteArray image(imageBytes, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(image.data()), imageBytes / 4);
            zip.add(u"Export/img %1.png"_s.arg(i), image, ZipWriter::Method::deflated);
        }
        return zip.finish();
    }();
    return archive;
}

struct RawEntry
{
    qsizetype start = 0; // of the deflate stream
    qsizetype compressed = 0;
    qsizetype size = 0;
};

// Where the writer put each stream, from its central directory (no ZIP64, no extra fields).
QList<RawEntry> rawEntries(const QByteArray &zip)
{
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    const qsizetype end = zip.size() - 22;
    qsizetype p = u32(end + 16);
    QList<RawEntry> list;
    for (int i = 0; i < u16(end + 10); ++i) {
        const qsizetype local = u32(p + 42);
        list.append(
            {local + 30 + u16(local + 26) + u16(local + 28), qsizetype(u32(p + 20)), qsizetype(u32(p + 24))});
        p += 46 + u16(p + 28) + u16(p + 30) + u16(p + 32);
    }
    return list;
}

// zlib alone over the same streams: one buffer of the declared size per entry, one inflate call,
// every buffer kept (as any reader of the archive keeps what it decoded). The buffers go into
// `decoded`, so that freeing them is not part of the time.
qint64 inflateBare(const QByteArray &zip, const QList<RawEntry> &entries, QList<QByteArray> &decoded)
{
    qint64 bytes = 0;
    for (const RawEntry &e : entries) {
        QByteArray out(e.size, Qt::Uninitialized);
        z_stream stream{};
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + e.start));
        stream.avail_in = uInt(e.compressed);
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(e.size);
        inflate(&stream, Z_FINISH);
        bytes += qint64(stream.total_out);
        inflateEnd(&stream);
        decoded.append(std::move(out));
    }
    return bytes;
}

// Reading the export into entries, against inflating its streams with zlib alone (target: at
// most 1/3; it takes about 1/5, and 3 passed it at fifteen times its cost).
void BM_ReadExport(benchmark::State &state)
{
    const QByteArray &zip = generatedExport();
    const QList<RawEntry> raw = rawEntries(zip);
    Steady::duration readTime{}, bareTime{};
    qint64 entries = 0, bytesRead = 0, bytesBare = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Steady::now();
        ZipReader::Result result = ZipReader::entries(zip);
        const auto t1 = Steady::now();
        state.PauseTiming();
        entries = result.entries.size();
        bytesRead = 0;
        for (const ZipReader::Entry &entry : result.entries)
            bytesRead += entry.data.size();
        result = {};
        QList<QByteArray> decoded;
        const auto t2 = Steady::now();
        bytesBare = inflateBare(zip, raw, decoded);
        const auto t3 = Steady::now();
        decoded.clear();
        state.ResumeTiming();
        readTime += t1 - t0;
        bareTime += t3 - t2;
    }
    state.counters["archive_bytes"] = double(zip.size());
    state.counters["entries_read"] = double(entries);
    state.counters["bytes_read"] = double(bytesRead);
    state.counters["bytes_inflated_bare"] = double(bytesBare);
    goals.did("entries read", entries > 0 && bytesRead > 0);
    goals.atMost("ratio_to_bare_zlib", double(readTime.count()) / double(bareTime.count()), 1.0 / 3);
}
BENCHMARK(BM_ReadExport)->Unit(benchmark::kMillisecond)->Iterations(10);

// Reading and planning the whole export against an empty store, against zlib alone.
void BM_ReadAndPlanExport(benchmark::State &state)
{
    const QByteArray &zip = generatedExport();
    const QList<RawEntry> raw = rawEntries(zip);
    QTemporaryDir dir;
    QString error;
    const std::unique_ptr<ModelContext> context = ModelContext::open(dir.filePath(u"Bench.store"_s), &error);
    const SystemClock clock;
    Steady::duration planTime{}, bareTime{};
    qint64 notes = 0, tasks = 0;
    for (auto _ : state) {
        const auto t0 = Steady::now();
        std::optional<NotionImport::ReadResult> read = NotionImport::plan(zip, *context, clock);
        const auto t1 = Steady::now();
        state.PauseTiming();
        notes = read->plan.notes.size();
        tasks = read->plan.tasks.size();
        read.reset();
        QList<QByteArray> decoded;
        const auto t2 = Steady::now();
        benchmark::DoNotOptimize(inflateBare(zip, raw, decoded));
        const auto t3 = Steady::now();
        decoded.clear();
        state.ResumeTiming();
        planTime += t1 - t0;
        bareTime += t3 - t2;
    }
    state.counters["notes_planned"] = double(notes);
    state.counters["tasks_planned"] = double(tasks);
    state.counters["ratio_to_bare_zlib"] = double(planTime.count()) / double(bareTime.count());
}
BENCHMARK(BM_ReadAndPlanExport)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
