/*
 * Maps integer codes to editor modes by their position in `all`, and modes to fixed capital
 * labels.
 */
#include "ui/shell/editor_mode.h"

using namespace Qt::StringLiterals;

namespace EditorModes {

std::optional<EditorMode> fromCode(qint64 code)
{
    // Checked as qint64 before the cast, so -1 or a huge code gives no mode.
    if (code < 0 || code >= static_cast<qint64>(all.size()))
        return std::nullopt;
    return all[static_cast<std::size_t>(code)];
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

} // namespace EditorModes
