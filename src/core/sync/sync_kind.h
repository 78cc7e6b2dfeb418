#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The five kinds of synced records; a record's `type` is the kind's text.
enum class SyncKind { task, note, pomodoro, diet, dietlog };

namespace SyncKinds {

inline constexpr std::array all{
    SyncKind::task, SyncKind::note, SyncKind::pomodoro, SyncKind::diet, SyncKind::dietlog};

// "task", "note", "pomodoro", "diet" or "dietlog".
QString text(SyncKind kind);
// The kind whose text is exactly `text` (case matters); none for any other text.
std::optional<SyncKind> fromText(QStringView text);

} // namespace SyncKinds
