#pragma once

#include "core/transfer/pdf_pages.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class ModelContext;
class Note;

// Handwriting notes made from the pages of an imported PDF: ten pages to a note, in page order.
namespace PdfImport {

inline constexpr int pagesPerNote = 10;

struct Result
{
    // The notes made, in page order; none when the import failed.
    QList<Note *> notes;
    // What the import row says: the notes and pages made, or why there are none.
    QString message;
};

// "PDF 페이지 만드는 중… <page>/<total>".
QString progressText(int page, int total);
// "<name> (<i>/<k>)", or the bare name when there is one note; "PDF" stands for an empty name.
QString noteTitle(const QString &name, int index, int count);

// What the import row says of a PDF locked by a password.
inline constexpr char16_t passwordMessage[]
    = u"암호가 걸린 PDF는 가져올 수 없습니다. 암호 없이 저장한 PDF를 가져와 주세요";

// Inserts the notes of `rendered` into `context` with empty text, created now and updated 1 ms
// apart, the last part newest, and saves; a locked document is passwordMessage, and nothing
// rendered, or no page, is "PDF를 열지 못했습니다". A failed save takes the notes out again and
// says why. Main thread.
Result createNotes(const std::optional<PdfPages::RenderResult> &rendered, const QString &name,
    ModelContext &context, const QDateTime &now);

} // namespace PdfImport
