#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The system's zone database: the files under /usr/share/zoneinfo (or $TZDIR) and the names its
// tzdata.zi lists.
namespace ZoneDatabase {

// Its folder.
QString folder();
// Its zones ("Z" lines of tzdata.zi) by their own names and its links ("L" lines, such as
// "US/Eastern") by theirs, each mapped to the zone it names. Read once per process, on any
// thread; empty without tzdata.zi.
const QHash<QByteArray, QByteArray> &names();

} // namespace ZoneDatabase
