/*
 * Reads tzdata.zi on the first call of names() and keeps the resulting table for the life of the
 * process, with links to links followed through to their target.
 */
#include "core/store/zone_database.h"

#include <QFile>

namespace {

QHash<QByteArray, QByteArray> readNames()
{
    QFile file(ZoneDatabase::folder() + QStringLiteral("/tzdata.zi"));
    QHash<QByteArray, QByteArray> names;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    while (!file.atEnd()) {
        const QByteArrayList fields = file.readLine().simplified().split(' ');
        if (fields.size() >= 2 && fields.first() == "Z")
            names.insert(fields.at(1), fields.at(1));
        else if (fields.size() >= 3 && fields.first() == "L")
            names.insert(fields.at(2), fields.at(1));
    }
    // A link may name another link.
    for (auto it = names.begin(); it != names.end(); ++it) {
        // A zone maps to itself, which ends the chase. The limit of 8 hops keeps links that form a
        // circle from looping forever. Only values are assigned here, no keys added, so the
        // iterator stays valid.
        for (int hop = 0; hop < 8 && names.value(it.value(), it.value()) != it.value(); ++hop)
            it.value() = names.value(it.value());
    }
    return names;
}

} // namespace

namespace ZoneDatabase {

QString folder()
{
    return qEnvironmentVariableIsEmpty("TZDIR") ? QStringLiteral("/usr/share/zoneinfo")
                                                : qEnvironmentVariable("TZDIR");
}

const QHash<QByteArray, QByteArray> &names()
{
    static const QHash<QByteArray, QByteArray> read = readNames();
    return read;
}

} // namespace ZoneDatabase
