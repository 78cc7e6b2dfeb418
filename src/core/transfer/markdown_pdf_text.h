#pragma once

#include "core/notes/note_font_settings.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QTextDocument>
#include <memory>

// A note's markdown as print-styled text for the PDF export: the title, the day, and each line as a
// heading, check item, bullet, numbered item, quote, fenced code, pipe table, blank line or paragraph,
// with bold, italic, code, wiki links, tags, strikethrough and highlight marks inside. Sizes are fixed
// print sizes in points; of the user's note font only the family is used. Each line of the note is
// one or more paragraphs of the document. Pure; may run on any thread.
namespace MarkdownPDFText {

// Text, secondary text and code shading.
QColor ink();
QColor muted();
QColor codeBackground();
QColor highlight();

// The document has no layout size yet: the renderer gives it its paint device and page size. A
// title is printed as written, without marks; an empty one prints nothing.
std::unique_ptr<QTextDocument> build(
    const QString &title, const QDateTime &date, const QString &markdown, const NoteFontSettings &fonts);

} // namespace MarkdownPDFText
