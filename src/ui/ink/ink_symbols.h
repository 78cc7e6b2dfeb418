#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The line glyphs of the handwriting toolbar, by the symbol names the tools and buttons carry:
// "pencil.tip", "pencil", "highlighter", "eraser", "arrow.uturn.backward", "arrow.uturn.forward",
// "trash", "chevron.up" and "plus.circle".
namespace InkSymbols {

// The glyph drawn in `color` at the usual toolbar sizes; a null icon for any other name.
QIcon icon(const QString &name, const QColor &color);

} // namespace InkSymbols
