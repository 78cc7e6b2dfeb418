#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Builds a ZIP archive in memory from named byte buffers. Every entry carries its name composed (NFC)
// and flagged as UTF-8, the fixed time 1980-01-01 00:00, no extra field, comment or data descriptor;
// there are no folder entries and no ZIP64 records, so an archive that would need them is refused.
// A plain value owned by one caller.
class ZipWriter
{
public:
    // The codes stored in the headers.
    enum class Method : quint16 { stored = 0, deflated = 8 };

    // What the format holds without ZIP64.
    static constexpr qsizetype maxEntries = 0xFFFF;
    static constexpr qsizetype maxNameBytes = 0xFFFF;
    static constexpr qint64 maxFieldValue = 0xFFFFFFFF;

    // Appends one entry, the contents kept as they are (stored) or compressed with raw deflate. The
    // same path may be added twice. Refuses, leaving the writer unchanged and `error` set, an entry
    // past the limits above: the 65,536th entry, a name over 65,535 bytes, contents, an offset or a
    // directory of 4 GiB or more.
    bool add(const QString &path, const QByteArray &data, Method method = Method::stored,
        QString *error = nullptr);

    // The whole archive so far: the entries, the central directory and its end record. Calling it
    // again gives the same bytes; the writer is unchanged.
    QByteArray finish() const;

    qsizetype entryCount() const { return m_entryCount; }

private:
    QByteArray m_localData; // each entry's local header, name and contents, in order
    QByteArray m_centralDirectory; // each entry's central record and name, in order
    qsizetype m_entryCount = 0;
};
