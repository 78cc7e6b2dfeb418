/*
 * Ties each export kind to its menu label and to the NoteExport call that writes its file: a
 * caller lists exports(note), labels each kind with title and hands the chosen one to write.
 */
#include "core/transfer/note_export_menu.h"

#include "core/store/note.h"
#include "core/transfer/note_export.h"

using namespace Qt::StringLiterals;

namespace NoteExportMenu {

QString title(Export kind)
{
    switch (kind) {
    case Export::pdf:
        return u"PDF로 내보내기"_s;
    case Export::handwritingPdf:
        return u"손글씨 PDF"_s;
    // Markdown leaves the switch for the final return, so every path returns a title.
    case Export::markdown:
        break;
    }
    return u"마크다운(.md) 내보내기"_s;
}

QList<Export> exports(const Note &note)
{
    // Either is enough, since that PDF prints page backgrounds as well as ink.
    if (note.hasDrawing() || note.hasPages())
        return {Export::pdf, Export::handwritingPdf, Export::markdown};
    return {Export::pdf, Export::markdown};
}

QString write(Export kind, const Note &note, const NoteFontSettings &fonts, QString *error)
{
    switch (kind) {
    case Export::pdf:
        return NoteExport::pdfFile(note, true, fonts, error);
    case Export::handwritingPdf:
        return NoteExport::pdfFile(note, false, fonts, error);
    case Export::markdown:
        break;
    }
    return NoteExport::markdownFile(note, error);
}

} // namespace NoteExportMenu
