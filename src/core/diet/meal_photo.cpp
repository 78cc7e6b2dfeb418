#include "core/diet/meal_photo.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cmath>

namespace MealPhoto {

namespace {

// The stored size scaled so that its longer side is at most `maxPixel`, keeping the aspect ratio.
QSize scaledSize(QSize stored, int maxPixel)
{
    const int longest = std::max(stored.width(), stored.height());
    if (longest <= maxPixel)
        return stored;
    const double factor = double(maxPixel) / longest;
    return QSize(std::max(1, int(std::lround(stored.width() * factor))),
        std::max(1, int(std::lround(stored.height() * factor))));
}

// The pixels alone, on white where the source was transparent: a fresh image carries no text
// keys or other metadata of the source.
QImage bare(const QImage &image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

} // namespace

std::optional<QByteArray> jpeg(const QByteArray &bytes, int maxPixel, double quality)
{
    if (bytes.isEmpty() || maxPixel < 1)
        return std::nullopt;
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    QImageReader reader(&source);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty())
        return std::nullopt;
    // Scaling applies to the stored pixels, before the orientation turns them, so both sides keep
    // their roles; the longer side is the same either way.
    reader.setScaledSize(scaledSize(stored, maxPixel));
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;

    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    QImageWriter writer(&target, "jpeg");
    writer.setQuality(int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    if (!writer.write(bare(image)) || out.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace MealPhoto
