#pragma once

#include "core/ink/ink_drawing.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTextStream>
#include <optional>

// "--sync-selftest [URL]": two devices of one throw-away account, each with its own scratch store,
// sync state and in-memory account, exchange records of every kind through a running sync server,
// and every arrival, deletion and conflict is checked. One line per check, then
// "모든 동기화 점검 통과" or "실패 N건". The scratch folder is removed on every way out.
namespace SyncSelfTest {

// The account an administrator made on the server, for the first-login steps.
struct Invite
{
    QString id;
    // Passwords come from the environment only; either may be missing.
    QString initialPassword;
    QString newPassword;
};

// BRINDLEWICK_INVITE_ID, BRINDLEWICK_INVITE_PASSWORD and BRINDLEWICK_INVITE_NEW_PASSWORD; none
// without an ID.
std::optional<Invite> inviteFrom(const QProcessEnvironment &environment);

// Runs the scenario against `server` (as the user would type it) and prints its lines; 0 when
// every check held, else 1. Spins the event loop while it waits for the server.
int run(QTextStream &out, const QString &server, const std::optional<Invite> &invite);

// Two pen strokes crossing each other, black and blue, eleven points each, drawn at `drawnAt`.
InkDrawing sampleDrawing(const QDateTime &drawnAt);

} // namespace SyncSelfTest
