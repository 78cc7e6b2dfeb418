#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// Archives are checked by a reader that is not ours: what Python's own zip reader makes of an
// archive, every entry's name, method, flags and contents, after checking each entry's CRC-32.
inline const char *const readBack = R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    entries = [{"name": i.filename, "method": i.compress_type, "flags": i.flag_bits,
                "system": i.create_system, "mode": i.external_attr >> 16,
                "data": archive.read(i).hex()} for i in archive.infolist()]
    print(json.dumps({"bad": archive.testzip(), "entries": entries}))
)";

// One entry as Python read it.
struct ReadEntry
{
    QString name;
    int method = -1;
    int flags = 0;
    int system = 0; // the host of "version made by": 0 MS-DOS, 3 Unix
    int mode = 0; // the Unix mode in the external attributes
    QByteArray data;
};

// None when python3 is missing or could not read the archive.
inline std::optional<QList<ReadEntry>> readWithPython(const QByteArray &archive)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.zip"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        return std::nullopt;
    file.close();
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(readBack), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    const QJsonObject result = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    EXPECT_TRUE(result.value(QStringLiteral("bad")).isNull())
        << "CRC mismatch in " << result.value(QStringLiteral("bad")).toString().toStdString();
    QList<ReadEntry> entries;
    for (const QJsonValue &value : result.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject entry = value.toObject();
        entries.append({entry.value(QStringLiteral("name")).toString(),
            entry.value(QStringLiteral("method")).toInt(), entry.value(QStringLiteral("flags")).toInt(),
            entry.value(QStringLiteral("system")).toInt(), entry.value(QStringLiteral("mode")).toInt(),
            QByteArray::fromHex(entry.value(QStringLiteral("data")).toString().toLatin1())});
    }
    return entries;
}
