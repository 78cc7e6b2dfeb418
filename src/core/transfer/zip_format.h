#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// What the ZIP reader and writer share: the record signatures and the checksum of an entry.
namespace ZipFormat {

constexpr quint32 localFileHeader = 0x04034b50;
constexpr quint32 centralFileHeader = 0x02014b50;
constexpr quint32 endOfCentralDirectory = 0x06054b50;

// CRC-32 as ZIP uses it (the reflected polynomial 0xEDB88320); 0 for no bytes.
quint32 crc32(QByteArrayView data);

} // namespace ZipFormat
