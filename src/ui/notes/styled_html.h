#pragma once

#include "core/notes/styled_run.h"

#include <QColor>
#include <QString>

struct Theme;

// The one door from note text into Qt rich text: a styled text as an HTML fragment in which every
// character of the text, and of every link address, is escaped, so markup typed into a note ("<img
// src=…>", "&lt;") shows as the characters typed and never loads anything. White space is kept as
// written. Links are drawn in `accent`, highlights on `accentSoft`, code spans in `monoFamily`.
namespace StyledHtml {

// Text for an HTML body or attribute: "<", ">", "&", '"' and "'" as character references.
QString escaped(QStringView text);

QString fragment(const StyledText &text, const Theme &theme, const QString &monoFamily);

// A whole paragraph: the fragment in a block with no margins, in `color`, whose wrapped lines stand
// `lineGap` pixels apart beyond the font's own line height.
QString paragraph(const StyledText &text, const Theme &theme, const QString &monoFamily, const QColor &color,
    double lineGap);

} // namespace StyledHtml
