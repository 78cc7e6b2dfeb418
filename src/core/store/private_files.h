#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Files of the user's data: folders only the user may enter, files only the user may read, every
// write complete or not at all.
namespace PrivateFiles {

// Creates the folder and its missing parents; the folder itself gets mode 0700. Refuses (false)
// when the path, or a folder on the way that this call created, is a symbolic link.
bool makePrivateDirectory(const QString &path);
// "$XDG_CACHE_HOME/Brindlewick/<name>", private to the user, for throw-away stores and reports
// (never the shared temporary folder). Created on each call; empty when it cannot be made.
QString scratchDirectory(const QString &name);
// Writes the bytes to a temporary file beside `path` and renames it into place (mode 0600). An
// existing file is only replaced once the new one is complete. Refuses a symbolic link at `path`.
// On failure `error`, when given, gets the reason.
bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// Opens `file` for writing straight into a new file at its path (mode 0600), emptied, without
// waiting for the disk: for an export made afresh under a new name, written piece by piece and only
// handed on once complete. The caller removes a file it cannot finish. Refuses a symbolic link; on
// failure `error`, when given, gets the reason and nothing is left open.
bool openInPlace(QFile &file, QString *error = nullptr);

} // namespace PrivateFiles
