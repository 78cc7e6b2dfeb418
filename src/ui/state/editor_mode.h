#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The note editor's modes; the code is kept in the "noteEditorMode" setting.
enum class EditorMode { edit = 0, view = 1, split = 2, draw = 3 };

namespace EditorModes {

inline constexpr std::array all{EditorMode::edit, EditorMode::view, EditorMode::split, EditorMode::draw};

// The mode of a code from 0 to 3; nothing otherwise.
std::optional<EditorMode> fromCode(qint64 code);
// "EDIT", "VIEW", "SPLIT", "DRAW".
QString label(EditorMode mode);

} // namespace EditorModes
