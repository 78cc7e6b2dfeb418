/*
 * Checks what leaves the program as files: export names, a note's markdown, the task list, PDF and
 * PNG rendering, and the backup zip. The text formats are compared with exact expected strings,
 * while PDFs are opened again and judged by page count. One small ink sample feeds both the PDF
 * checks and the note drawing in the backup. The backup group builds its own store, fills it with
 * demo data, zips it, looks for the expected entries and then deletes what it made. When
 * BW_EXPORT_OUT names a folder, the PDFs and the zip are also written there.
 */
#include "app/selftest/logic_checks.h"
#include "core/demo/demo_mode.h"
#include "core/ink/ink_format.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/private_files.h"
#include "core/store/uuid_text.h"
#include "core/transfer/note_export.h"
#include "core/transfer/note_pdf.h"

#include <QBuffer>
#include <QFile>
#include <QPdfDocument>

using namespace Qt::StringLiterals;

namespace {

// A pen stroke across the top and a marker stroke about 1500 points down.
const char16_t sampleInk[]
    = uR"({"v":1,"strokes":[{"ink":"pen","color":"#111111FF","points":[20,20,3,200,60,3,380,30,3]},)"
      uR"({"ink":"marker","color":"#0F8A5FFF","points":[30,1500,8,300,1520,8]}]})";

// Turns the sample text into the bytes a note stores as its drawing; empty when the text is not
// accepted.
std::optional<QByteArray> sampleInkData(const QDateTime &drawnAt)
{
    return InkFormat::drawingData(QString::fromUtf16(sampleInk), drawnAt);
}

// Goes through the stored bytes, so encoding and decoding are both exercised. A failure in either
// gives no drawing, which the PNG check in pdfExport reports.
std::optional<InkDrawing> sampleDrawing(const QDateTime &drawnAt)
{
    const std::optional<QByteArray> data = sampleInkData(drawnAt);
    return data ? InkDrawing::decode(*data) : std::nullopt;
}

// A title, 120 formatted check items, a code block and a quote.
QString longNote()
{
    // Every item carries bold, italic, code, a link and a tag, so the renderer meets each inline
    // style again and again across page breaks.
    QStringList lines = {u"# 제목"_s, QString()};
    for (int i = 1; i <= 120; ++i)
        lines.append(u"- [ ] 항목 "_s + QString::number(i) + u" **굵게** *기울임* `코드` [[링크]] #태그"_s);
    lines.append({u"```"_s, u"code"_s, u"```"_s, u"> 인용"_s});
    return lines.join(u'\n');
}

// The page count of PDF bytes read back; 0 when they do not open.
int pageCount(QByteArray pdf)
{
    // QBuffer needs a byte array it may modify, hence the parameter by value. The buffer is
    // declared before the document so that it outlives it, as the document reads from the device.
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    return document.status() == QPdfDocument::Status::Ready ? document.pageCount() : 0;
}

// "BW_EXPORT_OUT", the folder the checks also write their files to; empty, like unset, for none.
QString exportOut()
{
    return qEnvironmentVariable("BW_EXPORT_OUT");
}

// The label of a failed backup: what went wrong, in the program's own words.
void failBackup(LogicSelfTest::Run &run, const QString &error)
{
    run.check(false, u"백업 zip: "_s + error);
}

} // namespace

namespace LogicChecks {

void exportFormats(LogicSelfTest::Run &run)
{
    // Slash, colon and question mark each become a hyphen while the space stays. The last argument
    // marks a daily note, which is named by its date whatever its title.
    run.check(NoteExport::baseName(u"a/b: c?"_s, run.today, false) == u"a-b- c-"_s, u"파일 이름 정리"_s);
    run.check(NoteExport::baseName(u"아무거나"_s, run.today, true) == u"2026-10-16"_s, u"데일리 파일 이름"_s);
    run.check(NoteExport::baseName(u" "_s, run.today, false) == u"노트 2026-10-16"_s,
        u"제목 없는 노트 파일 이름"_s);

    // The loop never adds to `used` itself, so `unique` has to record each name it hands out;
    // otherwise all three would come back as the same name.
    QSet<QString> used;
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names.append(NoteExport::unique(u"메모"_s, used));
    run.check(
        names == QStringList{u"메모"_s, u"메모 2"_s, u"메모 3"_s}, u"같은 이름 "_s + Printed::of(names));

    // Quotes in the title must be escaped in the front matter but not in the heading, and the tags
    // come from the hashtags in the body. Only the beginning is compared, so the rest of the body
    // is left open.
    const QString document = NoteExport::markdownDocument(
        u"제주 \"여행\""_s, u"일정 #여행 #가족\n본문"_s, run.today, true, u"../손글씨/제주.png"_s);
    run.check(document.startsWith(u"---\ntitle: \"제주 \\\"여행\\\"\"\ndate: 2026-10-16\npinned: true\n"
                                  "tags: [여행, 가족]\nhandwriting: \"../손글씨/제주.png\"\n---\n\n"
                                  "# 제주 \"여행\"\n\n일정"_s),
        u"노트 .md 머리말"_s);

    // This task fills the optional parts: a time, a priority, a two-line note, a finished subtask
    // and a project. The second one has no project and no time, so it must land in the inbox
    // section with a bare date.
    NoteExport::TaskLine booking;
    booking.title = u"숙소 예약"_s;
    booking.due = Dates::at(run.today, 14, 0);
    booking.hasTime = true;
    booking.priority = 3;
    booking.note = u"조식\n바다"_s;
    booking.subtasks = {{u"비교"_s, true}};
    booking.project = u"가족 여행"_s;
    NoteExport::TaskLine water;
    water.title = u"물"_s;
    water.done = true;
    water.due = run.today;
    water.repeatLabel = u"매일"_s;
    const QString tasks = NoteExport::tasksMarkdown({booking, water}, {u"가족 여행"_s});
    // The whole text is compared, blank lines and indentation included. Priority 3 is written as
    // P1, subtasks come before the note, and each line of the note gets its own quote mark.
    run.check(tasks
            == u"# 할 일\n<!-- Brindlewick 백업 형식 2 -->\n\n## 가족 여행\n\n"
               "- [ ] 숙소 예약 (마감 2026-10-16 14:00, P1)\n  - [x] 비교\n"
               "    > 조식\n    > 바다\n\n## 수신함\n\n- [x] 물 (마감 2026-10-16, 매일)\n"_s,
        u"할 일.md\n"_s + tasks);
}

void pdfExport(LogicSelfTest::Run &run)
{
    const std::optional<InkDrawing> drawing = sampleDrawing(run.now);
    const NoteFontSettings fonts; // the self-check's own: no user settings
    const QByteArray full = NotePDF::render(u"PDF 점검"_s, run.today, longNote(), drawing, {}, fonts);
    const int fullPages = pageCount(full);
    // At least two pages of text plus two of handwriting, as the marker stroke lies too far down
    // for the first page.
    run.check(fullPages >= 4,
        u"PDF 본문 여러 쪽 + 손글씨 2쪽: "_s + Printed::of(fullPages) + u"쪽, "_s
            + Printed::of(qint64(full.size())) + u" bytes"_s);
    // No text at all, as opposed to empty text, asks for the handwriting alone; it must still be
    // split over pages.
    const QByteArray ink = NotePDF::render(QString(), run.today, std::nullopt, drawing, {}, fonts);
    run.check(pageCount(ink) >= 2, u"손글씨 PDF(긴 손글씨는 여러 쪽으로 나눔)"_s);
    const std::optional<QByteArray> png = drawing ? NotePDF::pngData(*drawing) : std::nullopt;
    run.check(png && png->size() > 1000, u"손글씨 PNG"_s);

    const QString out = exportOut();
    if (!out.isEmpty()) {
        PrivateFiles::writeAtomically(out + u"/selftest.pdf"_s, full);
        PrivateFiles::writeAtomically(out + u"/selftest-ink.pdf"_s, ink);
    }
}

void backupArchive(LogicSelfTest::Run &run)
{
    // Nothing has been created yet, so leaving here needs no cleaning up.
    if (run.scratchDirectory.isEmpty())
        return failBackup(run, u"임시 폴더를 만들 수 없습니다"_s);
    // A store and settings of the group's own, filled with the demo data; they and the archive go
    // when the group ends, as nothing clears the private cache folder by itself.
    const QString base
        = run.scratchDirectory + u"/export-selftest-"_s + UuidText::format(QUuid::createUuid());
    const QString storePath = base + u".store"_s;
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(storePath, &error);
    if (!context)
        return failBackup(run, error);
    Defaults defaults(base + u".json"_s);
    const QDateTime now = run.now;
    DemoMode::insertDemoData(*context, defaults, now);
    const QList<Note *> notes = context->fetch<Note>();
    // The demo data needs a drawing for the archive to contain a picture. The first note with the
    // trip title gets it, and its PNG is one of the entries looked for below.
    for (Note *note : notes) {
        if (note->title() == DemoMode::tripNoteTitle) {
            note->setDrawingData(sampleInkData(now));
            break;
        }
    }

    // Runs while the context is open, because the notes and tasks passed in belong to it.
    const QString archive
        = NoteExport::backupZip(notes, context->fetch<TaskItem>(), &error, now, run.scratchDirectory);
    QFile file(archive);
    if (archive.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        failBackup(run, archive.isEmpty() ? error : file.errorString());
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        // A zip keeps its entry names uncompressed, so a plain search of the bytes finds them
        // without unpacking. The leading slash requires each entry to sit inside a folder.
        QStringList found;
        for (const QString &path :
            {u"/노트/제주 여행 계획.md"_s, u"/할 일.md"_s, u"/손글씨/제주 여행 계획.png"_s, u"/데일리/"_s}) {
            if (bytes.contains(path.toUtf8()))
                found.append(path);
        }
        run.check(found.size() == 4, u"백업 zip 구성 "_s + Printed::of(found));
        const QString out = exportOut();
        if (!out.isEmpty())
            PrivateFiles::writeAtomically(out + u"/backup.zip"_s, bytes);
    }

    // Closes the database before its files are removed. From here on the pointers in `notes` are
    // no longer valid.
    context.reset();
    for (const QString &path :
        {archive, base + u".json"_s, storePath, storePath + u"-wal"_s, storePath + u"-shm"_s})
        QFile::remove(path);
}

} // namespace LogicChecks
