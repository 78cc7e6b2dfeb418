/*
 * Turns a run's flags into a character format by changing a copy of the caller's base, so whatever
 * no flag touches keeps the base's value.
 */
#include "ui/notes/styled_format.h"

#include "ui/design/theme.h"

namespace StyledFormat {

QTextCharFormat of(const StyledRun &run, const Theme &theme, const QString &monoFamily, QTextCharFormat base)
{
    if (run.strong)
        base.setFontWeight(QFont::DemiBold);
    if (run.emphasis)
        base.setFontItalic(true);
    if (run.strikethrough)
        base.setFontStrikeOut(true);
    if (run.code)
        base.setFontFamilies({monoFamily});
    if (run.highlight)
        base.setBackground(theme.accentSoft);
    if (!run.link.isEmpty()) {
        base.setAnchor(true);
        base.setAnchorHref(run.link);
        // Takes the place of the text colour that `base` brought.
        base.setForeground(theme.accent);
    }
    return base;
}

} // namespace StyledFormat
