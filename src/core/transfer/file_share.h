#pragma once

#include <QString>

// Handing an exported file to the place the user chose in the save panel.
namespace FileShare {

// Copies `file` to `destination` through a temporary file beside it that is renamed over the
// destination once complete, so a failed save leaves a file already there as it was. A folder at the
// destination is never replaced. The exported file stays where it is. False with `error` set.
bool saveCopy(const QString &file, const QString &destination, QString *error = nullptr);

} // namespace FileShare
