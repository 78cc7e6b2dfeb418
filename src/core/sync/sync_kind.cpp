/*
 * Maps each kind to its text and back, with the switch in text() as the one table behind both
 * directions.
 */
#include "core/sync/sync_kind.h"

using namespace Qt::StringLiterals;

namespace SyncKinds {

QString text(SyncKind kind)
{
    switch (kind) {
    case SyncKind::task:
        return u"task"_s;
    case SyncKind::note:
        return u"note"_s;
    case SyncKind::pomodoro:
        return u"pomodoro"_s;
    case SyncKind::diet:
        return u"diet"_s;
    case SyncKind::dietlog:
        return u"dietlog"_s;
    }
    return {};
}

std::optional<SyncKind> fromText(QStringView text)
{
    // Compares against text() itself, so a new kind needs no second table here.
    for (SyncKind kind : all) {
        if (text == SyncKinds::text(kind))
            return kind;
    }
    return std::nullopt;
}

} // namespace SyncKinds
