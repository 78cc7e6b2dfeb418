#include "ui/state/editor_mode.h"

#include "core/store/task_codes.h"

using namespace Qt::StringLiterals;

namespace EditorModes {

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

} // namespace EditorModes
