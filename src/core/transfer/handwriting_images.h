#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <optional>

// The PNGs of many drawings (NotePDF::pngData, byte for byte) made on the global thread pool a
// strip of rows per task, so that the threads share the work evenly however few drawings there
// are and each holds only a strip's pixels. The task that ends an image also makes its CRC-32,
// while its bytes are at hand.
namespace HandwritingImages {

struct Image
{
    QByteArray png;
    quint32 crc = 0; // ZipFormat::crc32 of png
};

// One future per drawing's bytes (InkDrawing::encode), in their order; a drawing that cannot be
// read, or whose image cannot be made, gives none. Returns at once; the bytes are copied.
QList<QFuture<std::optional<Image>>> make(const QList<QByteArray> &drawings);

} // namespace HandwritingImages
