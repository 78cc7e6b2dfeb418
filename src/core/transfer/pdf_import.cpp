/*
 * Turns the outcome of a PDF render into stored notes and the sentence reporting it. createNotes
 * settles the failed outcomes first, then cuts the page list into notes, inserts them one by one
 * and saves once at the end, so a failed save undoes the whole batch.
 */
#include "core/transfer/pdf_import.h"

#include "core/notes/note_pages.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/transfer/notion_import.h"

using namespace Qt::StringLiterals;

namespace PdfImport {

QString progressText(int page, int total)
{
    return u"PDF 페이지 만드는 중… %1/%2"_s.arg(page).arg(total);
}

QString noteTitle(const QString &name, int index, int count)
{
    const QString base = name.isEmpty() ? u"PDF"_s : name;
    return count == 1 ? base : u"%1 (%2/%3)"_s.arg(base).arg(index).arg(count);
}

Result createNotes(const std::optional<PdfPages::RenderResult> &rendered, const QString &name,
    ModelContext &context, const QDateTime &now)
{
    // A locked document has no pages either, so this test comes before the emptiness one, which
    // would hide the password message.
    if (rendered && rendered->needsPassword)
        return {{}, QString::fromUtf16(passwordMessage)};
    if (!rendered || rendered->pages.isEmpty())
        return {{}, u"PDF를 열지 못했습니다"_s};
    const QList<NotePage> &pages = rendered->pages;
    const int made = int(pages.size());
    // Rounds up so that a partial last note counts: 23 pages give (23 + 9) / 10 = 3 notes, of 10,
    // 10 and 3 pages.
    const int count = (made + pagesPerNote - 1) / pagesPerNote;
    Result result;
    for (int i = 0; i < count; ++i) {
        auto note = std::make_unique<Note>(noteTitle(name, i + 1, count), QString(), now, now);
        const QByteArray data = NotePages::encode(pages.mid(qsizetype(i) * pagesPerNote, pagesPerNote));
        if (!data.isEmpty())
            note->setPagesData(data);
        note->setUpdatedAt(now.addMSecs(i));
        result.notes.append(context.insert(std::move(note)));
    }
    QString reason;
    if (!context.save(&reason)) {
        for (Note *note : std::as_const(result.notes))
            context.remove(note);
        return {{}, QString::fromUtf16(NotionImport::importFailure) + reason};
    }
    result.message = u"노트 %1개를 만들었습니다 (%2쪽)"_s.arg(count).arg(made);
    if (made < rendered->pageCount)
        result.message += u" — 앞 %1쪽까지만 가져왔습니다"_s.arg(made);
    return result;
}

} // namespace PdfImport
