#pragma once

#include "core/ink/ink_canvas_model.h"
#include "core/notes/note_page.h"
#include "core/notes/position_saver.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class Clock;
class Defaults;
class QAbstractScrollArea;

// The surface a note's handwriting lives on: from back to front the note's pages (or, without
// pages, a white sheet with ruled lines), the committed ink and the stroke being drawn. Mouse and
// tablet input go to its InkCanvasModel, which holds the drawing, the stroke in progress and the
// history; the canvas only draws the model. Everything is in note coordinates: with pages the canvas
// is 600 units wide whatever its width and all of it scales with the width; without pages a unit is
// a point. Inside a scroll area it remembers, under its position key, how far the user had scrolled.
//
// The committed ink is drawn from one image that covers the ink around the visible part (the visible
// area and half its height above and below) at device resolution, rendered again after a change and
// when a paint reaches past it; page images are decoded at their shown size as they come into view,
// and only those within a screen of the visible area are kept. So neither a drawing with far-flung
// coordinates nor sixty pages ask for more memory than a few screens' worth. When an image cannot be
// allocated the ink is drawn stroke by stroke instead.
class InkCanvasView : public QWidget
{
    Q_OBJECT

public:
    // The gap between ruled lines of a sheet without pages, and the first line's y.
    static constexpr double ruleSpacing = 32;
    static constexpr double firstRule = 48;
    // Decoded page images beyond this many bytes are dropped, least recently shown first, even near
    // the visible area.
    static constexpr qint64 pageImageBudget = 64LL * 1024 * 1024;

    // The settings (read at each release for snapping, written with the scroll position) and the
    // clock (the delay of position saves) must outlive the canvas. The position key is fixed for the
    // canvas's life; with none, no position is saved or restored.
    InkCanvasView(Defaults &defaults, Clock &clock, const std::optional<QString> &positionKey,
        QWidget *parent = nullptr);
    ~InkCanvasView() override;

    InkCanvasModel &model() { return m_model; }
    const InkCanvasModel &model() const { return m_model; }

    // The page backgrounds, laid out from y = 24 with 24 between them; an equal list changes nothing.
    void setPages(const QList<NotePage> &pages);
    const QList<NotePage> &pages() const { return m_pages; }
    // Widget points per note unit: the width ÷ 600 with pages and a width above 0, else 1.
    double pageScale() const;

    // The settings key of a position key's scroll offset: "ink." and the key.
    static QString savedPositionKey(const QString &positionKey);

    // What the ink image covers, in note coordinates (empty without one), its size in pixels, and
    // how many times the committed ink has been rendered into it.
    QRectF cacheRect() const { return m_cache.isNull() ? QRectF() : m_cacheRect; }
    QSize cachePixelSize() const { return m_cache.size(); }
    int cacheRenders() const { return m_cacheRenders; }
    // How many page images are decoded at present.
    qsizetype decodedPages() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void tabletEvent(QTabletEvent *event) override;

private:
    struct PageImage
    {
        QImage image;
        bool missing = false; // no bytes or no picture: the page stays blank until a download
        quint64 lastUse = 0;
    };

    QPointF notePoint(QPointF widgetPoint) const;
    void begin(QPointF location, double time, std::optional<float> pressure);
    void move(QPointF location, double time, std::optional<float> pressure);
    void end(double time);

    void drawRules(QPainter &painter, const QRectF &area) const;
    void drawPages(QPainter &painter, const QRectF &area);
    void drawInk(QPainter &painter, const QRectF &area, const QRect &dirty);
    void drawStrokeInProgress(QPainter &painter, const QRectF &area) const;
    const QImage *pageImage(qsizetype index, const QSizeF &shownSize);
    void prunePageImages();
    void renderCache(const QRectF &needed, const QRect &dirty);
    void invalidateCache();

    void onDrawingChanged();
    void onScrolled(int value);
    void restorePosition();

    Defaults &m_defaults;
    InkCanvasModel m_model; // value member: the canvas is its only user
    std::optional<QString> m_positionKey;
    PositionSaver m_saver;
    QPointer<QAbstractScrollArea> m_observed; // the scroll area whose offset is remembered
    bool m_restoring = false; // from a restore until its deferred scroll ran

    QList<NotePage> m_pages;
    QList<double> m_tops; // of m_pages
    QHash<qsizetype, PageImage> m_pageImages; // by page index
    quint64 m_paints = 0;

    QRectF m_inkBounds; // of the model's drawing, grown by 2; empty without strokes
    QImage m_cache; // the committed ink over m_cacheRect, at m_cacheScale pixels per unit
    QRectF m_cacheRect;
    double m_cacheScale = 0; // pixels per unit asked for (the image may have fewer)
    bool m_cacheValid = false; // false after a change: the next paint renders again
    int m_cacheRenders = 0;

    // Pointer gestures: a tablet gesture owns the pointer until its release, so the mouse events
    // the system sends for the same pen cannot add points; a mouse gesture needs the left button.
    bool m_tabletDown = false;
    bool m_mouseDown = false;
};
