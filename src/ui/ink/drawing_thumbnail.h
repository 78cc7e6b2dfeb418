#pragma once

#include "core/ink/ink_drawing.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

// A still picture of a note's handwriting, strokes only, below the text of the note's read-only
// view, on the theme's background: in a dark theme each ink shows with its lightness turned over
// (InkRenderer::onDarkBackground), so black ink reads white. It is as wide as the drawing and 8
// points on each side, never wider, and shrinks with its proportions kept in a narrower column.
// The picture is rendered at 2 pixels per point, or fewer for a drawing so large that it would
// pass maxPixels: as drawn at once, for a dark theme when one first shows it.
class DrawingThumbnail : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 maxPixels = 4LL * 1024 * 1024;
    // Around the drawing's own bounds, in points.
    static constexpr double margin = 8;

    // The thumbnail of drawing data, or null when the data does not read or holds no strokes.
    static DrawingThumbnail *make(const QByteArray &data, QWidget *parent = nullptr);

    // The drawing's bounds and the margin, in points.
    QSizeF naturalSize() const { return m_area.size(); }
    // The picture with the inks as drawn.
    const QImage &image() const { return m_image; }
    // Where the picture is drawn at the current width.
    QRectF tileRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DrawingThumbnail(InkDrawing drawing, const QRectF &area, double scale, QWidget *parent);

    InkDrawing m_drawing;
    QRectF m_area;
    double m_scale;
    QImage m_image;
    QImage m_darkImage; // made when a dark theme first shows the picture
};
