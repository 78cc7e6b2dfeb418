#pragma once

#include "core/notes/styled_run.h"

#include <QTextCharFormat>

struct Theme;

// How a styled run looks in a laid-out text: strong in the demibold weight, emphasis in italics,
// struck-through text struck, code spans in `monoFamily`, highlights on the pale accent and links
// in the accent, anchored to their address. The run's text itself goes into the layout as
// characters, never read as markup.
namespace StyledFormat {

// `base` carries what every run of the text shares (its colour, say).
QTextCharFormat of(
    const StyledRun &run, const Theme &theme, const QString &monoFamily, QTextCharFormat base = {});

} // namespace StyledFormat
