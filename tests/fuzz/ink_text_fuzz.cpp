#include "core/ink/ink_format.h"

#include <cstdlib>

// Any bytes as ink text: they give drawing data or nothing (nothing when they are not UTF-8), the
// data always reads as a drawing with strokes, and writing that drawing as ink text again (which a
// far-flung stroke may make too long) ends either way.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView utf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QByteArray> drawingData
        = InkFormat::drawingData(utf8, QDateTime::fromSecsSinceEpoch(1'700'000'000));
    if (!drawingData)
        return 0;
    if (!utf8.isValidUtf8())
        std::abort();
    const std::optional<InkDrawing> drawing = InkDrawing::decode(*drawingData);
    if (!drawing || drawing->strokes.isEmpty())
        std::abort();
    const std::optional<QString> text = InkFormat::json(*drawing);
    if (text && text->size() > InkFormat::maxTextBytes)
        std::abort();
    return 0;
}
