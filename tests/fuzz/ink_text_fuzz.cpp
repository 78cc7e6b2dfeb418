#include "core/ink/ink_format.h"

#include <cstdlib>

// Any bytes as ink text: they give drawing data or nothing, the data always reads as a drawing with
// strokes, and that drawing always writes as ink text again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QByteArray> drawingData
        = InkFormat::drawingData(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!drawingData)
        return 0;
    const std::optional<InkDrawing> drawing = InkDrawing::decode(*drawingData);
    if (!drawing || drawing->strokes.isEmpty() || !InkFormat::json(*drawing))
        std::abort();
    return 0;
}
