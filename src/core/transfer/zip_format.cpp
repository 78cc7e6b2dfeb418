/*
 * Computes the entry checksum through zlib's crc32_z, which takes a size_t length.
 */
#include "core/transfer/zip_format.h"

#include <zlib.h>

quint32 ZipFormat::crc32(QByteArrayView data)
{
    return quint32(::crc32_z(0, reinterpret_cast<const Bytef *>(data.data()), z_size_t(data.size())));
}
