#include "core/ink/ink_drawing.h"
#include "core/ink/ink_format.h"

#include <cmath>
#include <cstdlib>

// Any bytes as stored drawing data: they read as a drawing or not at all, a drawing that reads
// holds only finite points, writing it again gives bytes that read back as the same drawing, and
// its ink text, when it has one, reads back with every stroke it wrote.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<InkDrawing> drawing = InkDrawing::decode(bytes);
    if (!drawing)
        return 0;
    for (const InkStroke &stroke : drawing->strokes) {
        if (stroke.points.isEmpty() || !std::isfinite(stroke.transform.m11())
            || !std::isfinite(stroke.transform.dy()))
            std::abort();
        for (const InkPoint &p : stroke.points) {
            if (!std::isfinite(p.x) || !std::isfinite(p.width) || !std::isfinite(p.altitude))
                std::abort();
        }
    }
    const QByteArray again = drawing->encode();
    if (InkDrawing::decode(again) != drawing || drawing->encode() != again)
        std::abort();
    const std::optional<QString> text = InkFormat::json(*drawing);
    if (!text)
        return 0;
    const std::optional<QByteArray> read
        = InkFormat::drawingData(*text, QDateTime::fromSecsSinceEpoch(1'700'000'000));
    const std::optional<InkDrawing> back = read ? InkDrawing::decode(*read) : std::nullopt;
    if (!back || back->strokes.size() != text->count(u"{\"ink\":"))
        std::abort();
    return 0;
}
