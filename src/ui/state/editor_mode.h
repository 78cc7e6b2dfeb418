#pragma once

#include "ui/state/layout_class.h"

#include <QList>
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
// The mode of a label in any letter case ("split"); nothing otherwise.
std::optional<EditorMode> fromLabel(const QString &label);

// The modes the mode switch offers, in its order: edit, view, split, draw; no split in the phone
// layout, and draw only where a handwriting canvas can be shown (`canDraw`).
QList<EditorMode> available(LayoutClass layout, bool canDraw);

// What decides the mode a note opens in.
struct Opening
{
    std::optional<qint64> storedCode; // the remembered mode's code, when one is stored
    bool handwritingOnly = false; // a drawing or pages and no text
    LayoutClass layout = LayoutClass::wide;
    std::optional<EditorMode> demoMode; // a mode a demo run asks every note to open in
    bool canDraw = false;
};
// The stored mode (a code outside 0 to 3, and draw, count as edit); draw for a handwriting note;
// edit for split in the phone layout; then the demo's mode. Draw is only ever given with canDraw.
EditorMode opening(const Opening &opening);

// Whether a mode picked in the switch is remembered: all but draw.
bool isRemembered(EditorMode mode);

} // namespace EditorModes
