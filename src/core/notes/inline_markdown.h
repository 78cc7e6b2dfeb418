#pragma once

#include "core/notes/styled_run.h"

#include <QString>
#include <QStringView>

// Our reader of the CommonMark inline syntax for one line of note text: backslash escapes, the
// named character references of HTML5 and numeric ones, code spans, emphasis and strong emphasis with "*" and
// "_", strikethrough with "~" or "~~", inline links "[text](destination "title")" and autolinks
// "<scheme:…>" / "<name@host>". White space stays as written. Raw HTML and everything else is kept
// as literal text, and image syntax reads as "!" followed by a link, so nothing is ever loaded.
// Pure and total: every input gives a styled text whose characters are those shown.
namespace InlineMarkdown {

StyledText read(QStringView text);

// `text` as the preview shows it: every noncharacter as U+FFFD, for Qt's text document takes
// U+FDD0 and U+FDD1 for the marks of its frames and would break the shown line at them.
QString shownCharacters(QString text);

} // namespace InlineMarkdown
