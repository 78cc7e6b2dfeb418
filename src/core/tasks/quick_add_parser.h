#pragma once

#include "core/tasks/quick_add_result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The Korean quick-add grammar: one typed or dictated line becomes a task's title and
// attributes. Pure and reentrant; reads only its arguments, the word tables and the user's zone.
namespace QuickAddParser {

// Reads `line` against `now` (the day words count from its day, a span such as 30분 후 from the
// moment itself) and the names of the existing projects, in the caller's order. Never fails:
// whatever it cannot read becomes title text.
QuickAddResult parse(const QString &line, const QDateTime &now, const QStringList &projects);

// Whether a (growing) transcript ends with a command that closes the dictation, such as 추가해줘,
// 저장 해줘 or 알려줘.
bool endsWithCommand(const QString &line);

} // namespace QuickAddParser
