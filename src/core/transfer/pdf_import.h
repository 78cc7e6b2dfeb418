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

// Inserts the notes of `rendered` (nothing rendered, or no page, is "PDF를 열지 못했습니다") into
// `context` with empty text, created now and updated 1 ms apart, the last part newest, and saves.
// A failed save takes the notes out again and says why. Main thread.
Result createNotes(const std::optional<PdfPages::RenderResult> &rendered, const QString &name,
    ModelContext &context, const QDateTime &now);

} // namespace PdfImport
