/*
 * Times the backup of a large set of notes and tasks into one archive against writing the same
 * contents to plain files, and holds the ratio to a goal. The input is generated once per arm,
 * with and without handwritten pages, and shared by every iteration, so generation stays out of
 * both timings. Each iteration makes the backup, then the plain files, in fresh temporary folders
 * and keeps the archive's bytes. After the loop the last archive is read back and its images
 * counted, so that the ratio is judged beside proof that the pages were stored.
 */
#include "bench_goal.h"
#include "core/ink/ink_drawing.h"
#include "core/store/dates.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/transfer/note_export.h"
#include "core/transfer/note_pdf.h"
#include "core/transfer/zip_reader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int noteCount = 2000;
constexpr int drawingCount = 50;

// About 2 KB of UTF-8 markdown, Korean and ASCII mixed, different for every note.
QString noteBody(int n)
{
    QString body = u"회의 %1 #업무 #회의록\n\n"_s.arg(n);
    int line = 0;
    // Measured in UTF-8 bytes, not in QString's UTF-16 units, since a Hangul syllable takes three
    // bytes. The last line added may take the body a little past 2,000.
    while (body.toUtf8().size() < 2000)
        body += u"- [ ] 항목 %1: 다음 주 출시 일정과 예산을 [[검토]]합니다 (%2)\n"_s.arg(++line).arg(n);
    return body;
}

// A handwritten page: 12 lines of 10 words, each word a wavy pen stroke of 30 points.
InkDrawing handwriting(int seed)
{
    // Seeded by the caller, so the same note gets the same page in every run.
    QRandomGenerator random(seed);
    InkDrawing drawing;
    for (int line = 0; line < 12; ++line) {
        for (int word = 0; word < 10; ++word) {
            InkStroke stroke;
            stroke.color = QColor(0x11, 0x11, 0x11);
            // A word is 43.5 wide (29 steps of 1.5) and words start 55 apart, which leaves a gap;
            // the wave moves 10 up or down, well within the 60 between lines.
            const double x0 = 20 + 55 * word, y0 = 40 + 60 * line;
            for (int i = 0; i < 30; ++i) {
                InkPoint point;
                point.x = float(x0 + 1.5 * i);
                point.y = float(y0 + 10 * std::sin(i / 2.0 + random.bounded(1.0)));
                point.timeOffset = 0.01f * i;
                point.width = point.height = float(2.5 * (0.6 + random.bounded(0.4))); // a pen's pressure
                stroke.points.append(point);
            }
            drawing.strokes.append(stroke);
        }
    }
    return drawing;
}

// The vectors own the records; the pointer lists only refer to them, in the form the backup call
// takes, and hold good as long as this object lives.
struct Backup
{
    std::vector<std::unique_ptr<Note>> notes;
    std::vector<std::unique_ptr<TaskItem>> tasks;
    QList<Note *> notePointers;
    QList<TaskItem *> taskPointers;
    // The bytes of every file the archive holds, made as the backup makes them.
    QList<QByteArray> files;
};

Backup *generate(int drawings)
{
    auto *b = new Backup;
    {
        const QDateTime base = Dates::make(2026, 1, 1);
        for (int i = 0; i < noteCount; ++i) {
            auto note = std::make_unique<Note>(
                u"노트 %1"_s.arg(i), noteBody(i), Dates::addingDays(base, i % 365), base);
            // With 50 drawings every 40th note gets a page: 0, 40, up to 1960. The test for zero
            // comes first because it guards the division.
            if (drawings > 0 && i % (noteCount / drawings) == 0) {
                const QByteArray ink = handwriting(i).encode();
                note->setDrawingData(ink);
                // Drawn from the decoded bytes, not from the strokes in memory, so the image shows
                // what the note stores.
                b->files.append(*NotePDF::pngData(*InkDrawing::decode(ink)));
            }
            b->files.append(
                NoteExport::backupDocument(note->title(), note->content(), note->date(), false).toUtf8());
            // Taken before the move below empties the unique_ptr; the note itself stays where it
            // is when the vector grows.
            b->notePointers.append(note.get());
            b->notes.push_back(std::move(note));
        }
        for (int i = 0; i < 300; ++i) {
            auto task = std::make_unique<TaskItem>(
                u"할 일 %1"_s.arg(i), QDateTime(), TaskPriority::none, false, base);
            b->taskPointers.append(task.get());
            b->tasks.push_back(std::move(task));
        }
        b->files.append(QByteArray(300 * 24, 'x')); // about the size of the task list
    }
    return b;
}

// Both sets are built on the first call, whichever is asked for, and kept until the process ends.
const Backup &generated(int drawings)
{
    static const Backup *with = generate(drawingCount);
    static const Backup *without = generate(0);
    return drawings > 0 ? *with : *without;
}

// Each QFile is closed at the end of its turn, so flushing and closing count in the caller's time.
// A file that does not open adds nothing to the sum.
qint64 writePlainFiles(const QString &folder, const QList<QByteArray> &files)
{
    qint64 bytes = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile file(folder + u"/%1.bin"_s.arg(i));
        if (file.open(QIODevice::WriteOnly))
            bytes += file.write(files[i]);
    }
    return bytes;
}

// The backup of 2,000 notes of 2 KB with 50 handwritten pages, against writing the same bytes to as
// many plain files (target: at most 3). Run without the pages too, to show what drawing the 50 PNGs
// costs.
void BM_BackupZip(benchmark::State &state)
{
    const Backup &backup = generated(int(state.range(0)));
    Clock::duration backupTime{}, plainTime{};
    qint64 archiveBytes = 0, plainBytes = 0;
    QByteArray lastArchive;
    BenchGoals goals(state);
    for (auto _ : state) {
        QTemporaryDir zipFolder, plainFolder;
        QString error;
        // The two parts are timed by hand because the library's own time covers the whole
        // iteration, with the folders and the reading back.
        const auto t0 = Clock::now();
        const QString path = NoteExport::backupZip(
            backup.notePointers, backup.taskPointers, &error, Dates::make(2026, 1, 1), zipFolder.path());
        const auto t1 = Clock::now();
        plainBytes = writePlainFiles(plainFolder.path(), backup.files);
        const auto t2 = Clock::now();
        if (path.isEmpty())
            state.SkipWithError(qPrintable(error));
        QFile archive(path);
        // Read before the iteration ends, when the temporary folder is removed with the archive in
        // it.
        if (archive.open(QIODevice::ReadOnly))
            lastArchive = archive.readAll();
        archiveBytes = lastArchive.size();
        backupTime += t1 - t0;
        plainTime += t2 - t1;
    }
    // What the last archive holds, read back: its files and the handwriting images that open.
    const ZipReader::Result read = ZipReader::entries(lastArchive);
    int images = 0;
    for (const ZipReader::Entry &entry : read.entries) {
        if (entry.path.endsWith(u".png"_s) && !QImage::fromData(entry.data, "PNG").isNull())
            ++images;
    }
    state.counters["archive_files"] = double(read.entries.size());
    state.counters["images_read_back"] = double(images);
    state.counters["notes"] = double(backup.notePointers.size());
    state.counters["drawings"] = double(state.range(0));
    state.counters["files"] = double(backup.files.size());
    state.counters["archive_bytes"] = double(archiveBytes);
    state.counters["plain_bytes"] = double(plainBytes);
    state.counters["backup_ms"]
        = std::chrono::duration<double, std::milli>(backupTime).count() / double(state.iterations());
    state.counters["plain_files_ms"]
        = std::chrono::duration<double, std::milli>(plainTime).count() / double(state.iterations());
    // Total over total: both sums cover the same iterations, so their number cancels out.
    const double ratio = double(backupTime.count()) / double(plainTime.count());
    // The arm without pages must give exactly 0 images, the other 50.
    goals.did("every handwritten page read back as an image", images == state.range(0));
    // The goal is the backup with its drawings; the other arm shows what they add.
    if (state.range(0) > 0)
        goals.atMost("ratio_to_plain_files", ratio, 3);
    else
        state.counters["ratio_to_plain_files"] = ratio;
}
BENCHMARK(BM_BackupZip)->Arg(drawingCount)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
