#pragma once

#include <QImage>
#include <QSizeF>
#include <QWidget>

// A still picture of a note's handwriting, strokes only, on white with rounded corners, below the
// text of the note's read-only view. It is as wide as the drawing and 8 points on each side, never
// wider, and shrinks with its proportions kept in a narrower column. The picture is rendered once,
// at 2 pixels per point, or fewer for a drawing so large that it would pass maxPixels.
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
    QSizeF naturalSize() const { return m_natural; }
    const QImage &image() const { return m_image; }
    // Where the picture is drawn at the current width.
    QRectF tileRect() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DrawingThumbnail(const QImage &image, const QSizeF &natural, QWidget *parent);

    QImage m_image;
    QSizeF m_natural;
};
