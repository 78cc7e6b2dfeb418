#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// Builds a ZIP archive from named byte buffers, in memory or straight onto a device. Every entry carries its
// name composed (NFC) and flagged as UTF-8, made on Unix as a private file (mode 0600), the fixed time
// 1980-01-01 00:00, no extra field, comment or data descriptor; there are no folder entries and no ZIP64
// records, so an archive that would need them is refused. A plain value owned by one caller.
class ZipWriter
{
public:
    // The codes stored in the headers.
    enum class Method : quint16 { stored = 0, deflated = 8 };

    // What the format holds without ZIP64.
    static constexpr qsizetype maxEntries = 0xFFFF;
    static constexpr qsizetype maxNameBytes = 0xFFFF;
    static constexpr qint64 maxFieldValue = 0xFFFFFFFF;

    // Keeps the archive in memory: finish() gives it.
    ZipWriter() = default;
    // Writes each entry to `device` (open for writing, at the archive's start) as it is added,
    // keeping only the central directory until end(). The device must outlive the writer.
    explicit ZipWriter(QIODevice *device);

    // Appends one entry, the contents kept as they are (stored) or compressed with raw deflate. The
    // same path may be added twice. Refuses, leaving the writer unchanged and `error` set, an entry
    // past the limits above: the 65,536th entry, a name over 65,535 bytes, contents, an offset or a
    // directory of 4 GiB or more. On a device, an entry the device does not take whole also fails,
    // with the device's reason, and leaves the archive there unusable.
    bool add(const QString &path, const QByteArray &data, Method method = Method::stored,
        QString *error = nullptr);
    // Appends a stored entry whose CRC-32 (ZipFormat::crc32 of `data`) was already made, as a
    // thread that made the bytes can do while they are at hand. Refuses as add() does.
    bool addStored(const QString &path, const QByteArray &data, quint32 crc, QString *error = nullptr);

    // Kept in memory: the whole archive so far, the entries, the central directory and its end
    // record. Calling it again gives the same bytes; the writer is unchanged.
    QByteArray finish() const;
    // On a device: writes the central directory and its end record after the entries, which
    // completes the archive; false with `error` set when the device does not take them.
    bool end(QString *error = nullptr);

    qsizetype entryCount() const { return m_entryCount; }

private:
    bool append(const QString &path, const QByteArray &contents, qsizetype size, quint32 crc, Method method,
        QString *error);
    QByteArray endRecord() const;

    QIODevice *m_device = nullptr; // where the entries go, when not kept in m_localData
    QByteArray m_localData; // in memory: each entry's local header, name and contents, in order
    qint64 m_localSize = 0; // the bytes of the entries so far, wherever they are
    QByteArray m_centralDirectory; // each entry's central record and name, in order
    qsizetype m_entryCount = 0;
};
