/*
 * Decodes a drawing, renders it to an image while the widget is built, and afterwards only scales
 * that image to the widget's width. make() turns away data without a usable area, which is what
 * lets the size methods divide by the area's width. The dark image follows in paintEvent() on
 * first need and is then kept.
 */
#include "ui/ink/drawing_thumbnail.h"

#include "core/ink/ink_renderer.h"
#include "ui/design/theme_scope.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

DrawingThumbnail *DrawingThumbnail::make(const QByteArray &data, QWidget *parent)
{
    const std::optional<InkDrawing> drawing = InkDrawing::decode(data);
    if (!drawing || drawing->strokes.isEmpty())
        return nullptr;
    const QRectF area = drawing->bounds().adjusted(-margin, -margin, margin, margin);
    // Written as a negated test so that NaN sizes fail it too; the second half catches an area
    // that overflows to infinity.
    if (!(area.width() > 0 && area.height() > 0) || !std::isfinite(area.width() * area.height()))
        return nullptr;
    // A 2000 by 1000 area would take 4000 x 2000 = 8,000,000 pixels, over the limit of 4,194,304,
    // so the scale drops to 2 x 0.724 x 0.999, about 1.447.
    double scale = 2;
    const double pixels = area.width() * scale * area.height() * scale;
    if (pixels > double(maxPixels))
        scale *= std::sqrt(double(maxPixels) / pixels) * 0.999; // room for rounding up to whole pixels
    // A failed render leaves the drawing's room empty.
    return new DrawingThumbnail(*drawing, area, scale, parent);
}

// The image is rendered from m_drawing because the parameter has been moved from by then;
// m_drawing must therefore stay declared before m_image.
DrawingThumbnail::DrawingThumbnail(InkDrawing drawing, const QRectF &area, double scale, QWidget *parent)
    : QWidget(parent)
    , m_drawing(std::move(drawing))
    , m_area(area)
    , m_scale(scale)
    , m_image(InkRenderer::image(m_drawing, area, scale))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRectF DrawingThumbnail::tileRect() const
{
    // A 400 by 200 area gives a 400 by 200 tile centred in a widget 600 wide, and a 300 by 150
    // tile in one 300 wide.
    const double w = std::min<double>(width(), m_area.width());
    const double h = w * m_area.height() / m_area.width();
    return QRectF((width() - w) / 2, 0, w, h);
}

QSize DrawingThumbnail::sizeHint() const
{
    const double w = std::min(m_area.width(), double(QWIDGETSIZE_MAX));
    return QSize(int(std::ceil(w)), heightForWidth(int(std::ceil(w))));
}

int DrawingThumbnail::heightForWidth(int width) const
{
    const double w = std::min<double>(width, m_area.width());
    return int(std::ceil(std::min(w * m_area.height() / m_area.width(), double(QWIDGETSIZE_MAX))));
}

void DrawingThumbnail::paintEvent(QPaintEvent *)
{
    const bool dark = ThemeScope::of(this).isDark;
    // When the first render failed, the dark one is not tried either.
    if (dark && m_darkImage.isNull() && !m_image.isNull())
        m_darkImage = InkRenderer::image(InkRenderer::onDarkBackground(m_drawing), m_area, m_scale);
    const QImage &picture = dark ? m_darkImage : m_image;
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(tileRect(), picture);
}
