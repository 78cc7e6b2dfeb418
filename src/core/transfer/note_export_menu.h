#pragma once

#include "core/notes/note_font_settings.h"

#include <QList>
#include <QString>

class Note;

// What the share and export menu of a note offers: "공유" copies the note's text (Note::exportText)
// to the clipboard; the "내보내기" section writes the note as a file into the export folder, which the
// screen then hands to the save panel.
namespace NoteExportMenu {

enum class Export { pdf, handwritingPdf, markdown };

inline const QString shareTitle = QStringLiteral("공유");
inline const QString exportSectionTitle = QStringLiteral("내보내기");

// "PDF로 내보내기", "손글씨 PDF", "마크다운(.md) 내보내기".
QString title(Export kind);
// The exports the note offers, in menu order: the handwriting PDF only for a note with a drawing
// or background pages.
QList<Export> exports(const Note &note);
// Writes the file (NoteExport::pdfFile with or without text, NoteExport::markdownFile); its path,
// or empty with `error` set.
QString write(Export kind, const Note &note, const NoteFontSettings &fonts, QString *error = nullptr);

} // namespace NoteExportMenu
