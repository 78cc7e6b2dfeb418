/*
 * Converts editor modes to and from codes and labels, and settles which modes a note offers and
 * which one it opens in. Nothing here keeps state; in opening() later rules override earlier ones,
 * so their order matters.
 */
#include "ui/state/editor_mode.h"

#include "core/store/task_codes.h"

using namespace Qt::StringLiterals;

namespace EditorModes {

// A code of 4294967297 is held to 4, one past draw, instead of wrapping to 1, which is view.
std::optional<EditorMode> fromCode(qint64 code)
{
    // Codes far out of range must not wrap into range on the way to int.
    return TaskCodes::caseOf(all, int(qBound<qint64>(-1, code, qint64(all.size()))));
}

QString label(EditorMode mode)
{
    switch (mode) {
    case EditorMode::edit:
        return u"EDIT"_s;
    case EditorMode::view:
        return u"VIEW"_s;
    case EditorMode::split:
        return u"SPLIT"_s;
    case EditorMode::draw:
        return u"DRAW"_s;
    }
    return {};
}

std::optional<EditorMode> fromLabel(const QString &text)
{
    for (const EditorMode mode : all) {
        if (text.compare(label(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return std::nullopt;
}

QList<EditorMode> available(LayoutClass layout, bool canDraw)
{
    QList<EditorMode> modes{EditorMode::edit, EditorMode::view};
    if (layout != LayoutClass::phone)
        modes.append(EditorMode::split);
    if (canDraw)
        modes.append(EditorMode::draw);
    return modes;
}

EditorMode opening(const Opening &opening)
{
    EditorMode mode = EditorMode::edit;
    if (opening.storedCode) {
        if (const std::optional<EditorMode> stored = fromCode(*opening.storedCode);
            stored && stored != EditorMode::draw)
            mode = *stored;
    }
    if (opening.handwritingOnly && opening.canDraw)
        mode = EditorMode::draw;
    // Checked after the stored mode is taken, since that mode may be split whatever the layout is
    // now.
    if (opening.layout == LayoutClass::phone && mode == EditorMode::split)
        mode = EditorMode::edit;
    // Comes last, so a demo's split stands even in the phone layout; a demo's draw without canDraw
    // leaves the mode chosen above.
    if (opening.demoMode && (*opening.demoMode != EditorMode::draw || opening.canDraw))
        mode = *opening.demoMode;
    return mode;
}

bool isRemembered(EditorMode mode)
{
    return mode != EditorMode::draw;
}

} // namespace EditorModes
