#include "ui/ink/drawing_thumbnail.h"

#include "core/ink/ink_drawing.h"
#include "core/ink/ink_renderer.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

DrawingThumbnail *DrawingThumbnail::make(const QByteArray &data, QWidget *parent)
{
    const std::optional<InkDrawing> drawing = InkDrawing::decode(data);
    if (!drawing || drawing->strokes.isEmpty())
        return nullptr;
    const QRectF area = drawing->bounds().adjusted(-margin, -margin, margin, margin);
    if (!(area.width() > 0 && area.height() > 0) || !std::isfinite(area.width() * area.height()))
        return nullptr;
    double scale = 2;
    const double pixels = area.width() * scale * area.height() * scale;
    if (pixels > double(maxPixels))
        scale *= std::sqrt(double(maxPixels) / pixels) * 0.999; // room for rounding up to whole pixels
    // A failed render leaves an empty white tile of the drawing's size.
    return new DrawingThumbnail(InkRenderer::image(*drawing, area, scale), area.size(), parent);
}

DrawingThumbnail::DrawingThumbnail(const QImage &image, const QSizeF &natural, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
    , m_natural(natural)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRectF DrawingThumbnail::tileRect() const
{
    const double w = std::min<double>(width(), m_natural.width());
    const double h = w * m_natural.height() / m_natural.width();
    return QRectF((width() - w) / 2, 0, w, h);
}

QSize DrawingThumbnail::sizeHint() const
{
    const double w = std::min(m_natural.width(), double(QWIDGETSIZE_MAX));
    return QSize(int(std::ceil(w)), heightForWidth(int(std::ceil(w))));
}

int DrawingThumbnail::heightForWidth(int width) const
{
    const double w = std::min<double>(width, m_natural.width());
    return int(std::ceil(std::min(w * m_natural.height() / m_natural.width(), double(QWIDGETSIZE_MAX))));
}

void DrawingThumbnail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile = tileRect();
    QPainterPath rounded;
    rounded.addRoundedRect(tile, 4, 4);
    painter.setClipPath(rounded);
    painter.fillRect(tile, Qt::white);
    if (!m_image.isNull())
        painter.drawImage(tile, m_image);
}
