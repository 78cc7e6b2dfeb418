/*
 * Turns pen and mouse events into strokes of the ink model and paints the note around them. Input
 * is converted to note units and handed on by begin(), move() and end(); the model's signals then
 * cause the repaint. A paint lays down the background, pages or rules, the finished ink from a
 * cached image, and last the stroke in progress. Drawing works in note units, with pageScale()
 * leading to widget units, while the dirty rectangle stays in widget units. The scroll position is
 * restored when the view first shows in a scroll area and saved as it moves.
 */
#include "ui/ink/ink_canvas_view.h"

#include "core/ink/ink_renderer.h"
#include "core/notes/note_pages.h"
#include "core/notes/note_position.h"
#include "core/store/blob_events.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor pagedBackground = QColor::fromRgbF(0.9f, 0.9f, 0.92f);
const QColor ruleColor = QColor::fromRgbF(0.85f, 0.9f, 0.97f);
const QColor pageOutline = QColor::fromRgbF(0.8f, 0.8f, 0.8f);

// A page image larger than this is decoded smaller and drawn enlarged.
constexpr double maxPagePixels = 16.0 * 1024 * 1024;

// The mouse events a platform or Qt makes from a tablet pen carry the pen as their device; the
// tablet events themselves already drew those points.
bool fromTablet(const QMouseEvent *event)
{
    switch (event->pointingDevice()->type()) {
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
        return true;
    default:
        return false;
    }
}

// Qt's event timestamps are in milliseconds.
double seconds(const QInputEvent *event)
{
    return double(event->timestamp()) / 1000.0;
}

// Used both ways: with pageScale() from note to widget units, with its inverse back.
QRectF scaled(const QRectF &rect, double s)
{
    return QRectF(rect.x() * s, rect.y() * s, rect.width() * s, rect.height() * s);
}

// The rectangle grown outwards to whole pixels at `scale` pixels per unit, so that the image of it
// lands on the device's pixel grid.
QRectF onPixelGrid(const QRectF &rect, double scale)
{
    // At scale 2 a left edge of 10.3 becomes floor(20.6) / 2 = 10 and a right edge of 15.1 becomes
    // ceil(30.2) / 2 = 15.5.
    const double left = std::floor(rect.left() * scale) / scale;
    const double top = std::floor(rect.top() * scale) / scale;
    const double right = std::ceil(rect.right() * scale) / scale;
    const double bottom = std::ceil(rect.bottom() * scale) / scale;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

InkCanvasView::InkCanvasView(
    Defaults &defaults, Clock &clock, const std::optional<QString> &positionKey, QWidget *parent)
    : QWidget(parent)
    , m_defaults(defaults)
    , m_model(defaults, clock)
    , m_positionKey(positionKey)
    , m_saver(clock)
{
    // Every paint fills its whole area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    connect(&m_model, &InkCanvasModel::drawingChanged, this, &InkCanvasView::onDrawingChanged);
    connect(&m_model, &InkCanvasModel::strokeEnded, this, qOverload<>(&QWidget::update));
    // A page whose blob was missing may have arrived: every page is read again.
    connect(&BlobEvents::instance(), &BlobEvents::downloaded, this, [this] {
        m_pageImages.clear();
        update();
    });
}

InkCanvasView::~InkCanvasView()
{
    m_saver.flush();
}

void InkCanvasView::setPages(const QList<NotePage> &pages)
{
    if (pages == m_pages)
        return;
    m_pages = pages;
    m_tops = NotePages::tops(pages);
    // m_tops runs parallel to m_pages and the images are keyed by page index, so all three must
    // change together. The ink cache goes too, since gaining or losing pages can change the scale.
    m_pageImages.clear();
    invalidateCache();
    update();
}

double InkCanvasView::pageScale() const
{
    // Without pages one note unit is one widget unit. A width of zero also gives 1, so the
    // divisions by this scale elsewhere stay defined.
    return !m_pages.isEmpty() && width() > 0 ? width() / NotePages::pageWidth : 1.0;
}

QString InkCanvasView::savedPositionKey(const QString &positionKey)
{
    return u"ink."_s + positionKey;
}

qsizetype InkCanvasView::decodedPages() const
{
    // Entries for missing pages hold a null image and are not counted.
    return std::count_if(m_pageImages.cbegin(), m_pageImages.cend(),
        [](const PageImage &page) { return !page.image.isNull(); });
}

QPointF InkCanvasView::notePoint(QPointF widgetPoint) const
{
    return widgetPoint / pageScale();
}

void InkCanvasView::begin(QPointF location, double time, std::optional<float> pressure)
{
    // Focus is taken here for pen and mouse alike, as an accepted tablet press need not bring the
    // mouse press that click focus waits for.
    setFocus(Qt::MouseFocusReason);
    m_model.press(location, time, pressure);
}

void InkCanvasView::move(QPointF location, double time, std::optional<float> pressure)
{
    const QRectF dirty = m_model.drag(location, time, pressure);
    // The model answers in note units; toAlignedRect() rounds outwards so that partly covered
    // pixels at the edge are repainted as well.
    if (!dirty.isEmpty())
        update(scaled(dirty, pageScale()).toAlignedRect());
}

void InkCanvasView::end(double time)
{
    m_model.release(time);
}

void InkCanvasView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Only one device draws at a time: while a pen or mouse stroke is open, a press of the other
    // is ignored, and so are its moves and release.
    if (m_tabletDown || m_mouseDown || fromTablet(event) || event->button() != Qt::LeftButton)
        return;
    m_mouseDown = true;
    begin(notePoint(event->position()), seconds(event), std::nullopt);
}

void InkCanvasView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_mouseDown || m_tabletDown || fromTablet(event))
        return;
    move(notePoint(event->position()), seconds(event), std::nullopt);
}

void InkCanvasView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_mouseDown || fromTablet(event) || event->button() != Qt::LeftButton)
        return;
    m_mouseDown = false;
    end(seconds(event));
}

void InkCanvasView::tabletEvent(QTabletEvent *event)
{
    // Taken whatever it is, so that Qt makes no mouse event of it.
    event->accept();
    const QPointF location = notePoint(event->position());
    // The tablet reports pressure in single precision; the point's width is computed from that.
    const auto pressure = static_cast<float>(event->pressure());
    switch (event->type()) {
    case QEvent::TabletPress:
        if (m_tabletDown || m_mouseDown || event->button() != Qt::LeftButton)
            return;
        m_tabletDown = true;
        begin(location, seconds(event), pressure);
        return;
    case QEvent::TabletMove:
        // A move without an accepted press, such as that of a hovering pen, draws nothing.
        if (m_tabletDown)
            move(location, seconds(event), pressure);
        return;
    case QEvent::TabletRelease:
        if (!m_tabletDown || event->button() != Qt::LeftButton)
            return;
        m_tabletDown = false;
        end(seconds(event));
        return;
    default:
        return;
    }
}

void InkCanvasView::paintEvent(QPaintEvent *event)
{
    // The count serves as the clock for page images: an entry whose lastUse equals it was used by
    // this paint.
    ++m_paints;
    const QRect dirty = event->rect();
    QPainter painter(this);
    const bool paged = !m_pages.isEmpty();
    painter.fillRect(dirty, paged ? pagedBackground : QColor(Qt::white));
    const double s = pageScale();
    const QRectF area = scaled(dirty, 1 / s);
    // The background is filled in widget units before this line; whatever follows is drawn in note
    // units.
    painter.scale(s, s);
    if (paged)
        drawPages(painter, area);
    else
        drawRules(painter, area);
    drawInk(painter, area, dirty);
    drawStrokeInProgress(painter, area);
}

void InkCanvasView::drawRules(QPainter &painter, const QRectF &area) const
{
    const double limit = height() / pageScale();
    double y = firstRule;
    // Skips ahead to the first rule that can touch the area. If firstRule were 50 and ruleSpacing
    // 32, an area top of 200 would give ceil(149 / 32) = 5 steps and a start at 210.
    if (area.top() - 1 > y)
        y += std::ceil((area.top() - 1 - firstRule) / ruleSpacing) * ruleSpacing;
    painter.setPen(QPen(ruleColor, 1));
    for (; y < limit && y <= area.bottom() + 1; y += ruleSpacing)
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
}

void InkCanvasView::drawPages(QPainter &painter, const QRectF &area)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        const QRectF rect(0, m_tops[i], m_pages[i].w, m_pages[i].h);
        if (!rect.intersects(area))
            continue;
        // The pointer leads into m_pageImages, so it is used up before the next lookup or the
        // pruning changes the container. A page without an image leaves the background showing.
        const QImage *image = pageImage(i, rect.size());
        if (!image)
            continue;
        painter.drawImage(rect, *image);
        painter.setPen(QPen(pageOutline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
    painter.restore();
    // Pruning comes after the loop, when the pages drawn now carry this paint's number and are
    // spared by the budget.
    prunePageImages();
}

const QImage *InkCanvasView::pageImage(qsizetype index, const QSizeF &shownSize)
{
    // Creates the entry on first use. A page that gave no image is marked missing and not read
    // again until the images are cleared, by new pages or by a download.
    PageImage &entry = m_pageImages[index];
    entry.lastUse = m_paints;
    if (entry.missing)
        return nullptr;
    QSizeF wanted = shownSize * (pageScale() * devicePixelRatioF());
    const double pixels = wanted.width() * wanted.height();
    // A page wanted at 8192 x 4096 has twice the allowed pixels, so both sides shrink by the root
    // of one half, to about 5793 x 2896.
    if (pixels > maxPagePixels)
        wanted *= std::sqrt(maxPagePixels / pixels);
    const QSize size = wanted.toSize().expandedTo(QSize(1, 1));
    // An image decoded for a somewhat different width is still good to draw: resizing the window
    // does not decode the pages again at every step.
    if (!entry.image.isNull()) {
        const double ratio = double(entry.image.width()) / size.width();
        // An image 1000 pixels wide is kept for wanted widths from about 667 to 1333; outside that
        // range the page is decoded again.
        if (ratio >= 0.75 && ratio <= 1.5)
            return &entry.image;
    }
    entry.image = NotePages::image(m_pages[index], size);
    entry.missing = entry.image.isNull();
    return entry.missing ? nullptr : &entry.image;
}

void InkCanvasView::prunePageImages()
{
    // Pages more than a screen away from what is visible are decoded again when they come back.
    const QRect visible = visibleRegion().boundingRect();
    if (!visible.isEmpty()) {
        const QRectF view = scaled(visible, 1 / pageScale());
        const QRectF near = view.adjusted(0, -view.height(), 0, view.height());
        for (auto it = m_pageImages.begin(); it != m_pageImages.end();) {
            const QRectF rect(0, m_tops[it.key()], m_pages[it.key()].w, m_pages[it.key()].h);
            // Entries marked missing stay, since dropping them would make the page be read again.
            if (!it->missing && !rect.intersects(near))
                it = m_pageImages.erase(it);
            else
                ++it;
        }
    }
    // The second pass holds the rest to the byte budget, dropping the least recently used image
    // each time round until the total fits or only this paint's images are left.
    qint64 bytes = 0;
    for (const PageImage &page : std::as_const(m_pageImages))
        bytes += page.image.sizeInBytes();
    while (bytes > pageImageBudget) {
        auto oldest = m_pageImages.end();
        for (auto it = m_pageImages.begin(); it != m_pageImages.end(); ++it) {
            if (!it->image.isNull() && it->lastUse != m_paints
                && (oldest == m_pageImages.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        // What this paint shows stays, however large.
        if (oldest == m_pageImages.end())
            return;
        bytes -= oldest->image.sizeInBytes();
        m_pageImages.erase(oldest);
    }
}

void InkCanvasView::drawInk(QPainter &painter, const QRectF &area, const QRect &dirty)
{
    const QRectF needed = area.intersected(m_inkBounds);
    if (needed.isEmpty())
        return;
    const double scale = devicePixelRatioF() * pageScale();
    // The cached image is replaced when the drawing or pages changed, when the width or the
    // screen's pixel ratio gives another scale, or when it does not reach the area to paint.
    if (!m_cacheValid || m_cacheScale != scale || !m_cacheRect.contains(needed))
        renderCache(needed, dirty);
    if (m_cache.isNull()) {
        // No memory for the image: the strokes in this area are drawn one by one.
        painter.save();
        painter.setClipRect(needed, Qt::IntersectClip);
        InkRenderer::draw(painter, m_model.drawing());
        painter.restore();
        return;
    }
    const double pixels = m_cache.devicePixelRatio();
    // The source rectangle is in image pixels, measured from the cache's corner: with the cache
    // starting at y 100, needed ink at 130 and a ratio of 2, it starts at 60.
    const QRectF source = scaled(needed.translated(-m_cacheRect.topLeft()), pixels);
    painter.drawImage(needed, m_cache, source);
}

void InkCanvasView::renderCache(const QRectF &needed, const QRect &dirty)
{
    const double s = pageScale();
    const double scale = devicePixelRatioF() * s;
    // This smaller cover remains when nothing is visible or the painted area lies away from the
    // screen.
    QRectF cover = needed;
    const QRect visible = visibleRegion().boundingRect();
    if (!visible.isEmpty()) {
        // What is on screen and half a screen above and below, so that scrolling a little or
        // drawing anywhere in view needs no new image.
        const QRectF view = scaled(visible, 1 / s);
        // With 800 widget units visible at scale 2 the view is 400 note units high, and 200 are
        // added above and below.
        const QRectF around = view.adjusted(-32 / s, -view.height() / 2, 32 / s, view.height() / 2);
        if (around.intersects(scaled(dirty, 1 / s)))
            cover = around.united(needed);
    }
    // Cutting to the ink's bounds keeps blank space out of the image. It still covers `needed`,
    // which lies within those bounds, and the rounding only grows it.
    cover = onPixelGrid(cover.intersected(m_inkBounds), scale);
    m_cache = QImage(); // the old image goes before the new one is made
    m_cache = InkRenderer::image(m_model.drawing(), cover, scale);
    m_cacheRect = cover;
    m_cacheScale = scale;
    // Set even when the render gave a null image, so drawInk() falls back to single strokes
    // without trying again at each paint.
    m_cacheValid = true;
    ++m_cacheRenders;
}

void InkCanvasView::invalidateCache()
{
    m_cacheValid = false;
    m_cache = QImage();
}

void InkCanvasView::drawStrokeInProgress(QPainter &painter, const QRectF &area) const
{
    const QList<InkPoint> &points = m_model.points();
    // One point makes no segment yet, and the eraser leaves no line to preview.
    if (points.size() < 2 || m_model.tool() == InkTool::eraser)
        return;
    // A preview in plain segments; the finished stroke is drawn by the renderer.
    QColor color = m_model.color();
    color.setAlphaF(m_model.tool() == InkTool::marker ? 0.35f
            : m_model.tool() == InkTool::pencil       ? 0.8f
                                                      : 1.0f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF a(points[i - 1].x, points[i - 1].y);
        const QPointF b(points[i].x, points[i].y);
        const double w = points[i].width;
        // The box of the two points is normalized because a stroke can run left or up, then padded
        // by the width so that a thick line reaching into the area is not skipped.
        if (!QRectF(a, b).normalized().adjusted(-w, -w, w, w).intersects(area))
            continue;
        painter.setPen(QPen(color, w, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(a, b);
    }
    painter.restore();
}

void InkCanvasView::onDrawingChanged()
{
    const InkDrawing &drawing = m_model.drawing();
    // An empty rectangle makes drawInk() return before any image is rendered.
    m_inkBounds = drawing.strokes.isEmpty() ? QRectF() : drawing.bounds().adjusted(-2, -2, 2, 2);
    invalidateCache();
    update();
}

void InkCanvasView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QAbstractScrollArea *area = nullptr;
    // The direct parent is usually the scroll area's viewport, so the search climbs to the nearest
    // scroll area.
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(w);
    // Showing again in the same scroll area stops here, so the position is restored once per area
    // and not at every show.
    if (!area || area == m_observed)
        return;
    if (m_observed)
        disconnect(m_observed->verticalScrollBar(), nullptr, this, nullptr);
    m_observed = area;
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &InkCanvasView::onScrolled);
    restorePosition();
}

void InkCanvasView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_saver.flush();
}

void InkCanvasView::onScrolled(int value)
{
    // Scrolling during a restore is not saved, or it could overwrite the position about to be
    // brought back.
    if (m_restoring || !m_positionKey)
        return;
    // Kept in note units, so the place in the note survives a change of width.
    const double y = value / pageScale();
    // The callback may run later, so it holds copies of the key and position and a pointer to the
    // settings, which must outlive the view. A bar at 600 with scale 1.5 is saved as 400 and
    // returns to 800 at scale 2.
    m_saver.schedule([defaults = &m_defaults, key = savedPositionKey(*m_positionKey), y] {
        NotePosition::save(*defaults, key, {0, y, 1});
    });
}

void InkCanvasView::restorePosition()
{
    if (!m_positionKey)
        return;
    const std::optional<QList<double>> saved
        = NotePosition::load(m_defaults, savedPositionKey(*m_positionKey));
    // The vertical position is the second number, so a shorter list is of no use.
    if (!saved || saved->size() < 2)
        return;
    m_restoring = true;
    // On the next turn, once the scroll area has taken the canvas's size.
    QTimer::singleShot(0, this, [this, y = saved->at(1)] {
        if (m_observed) {
            QScrollBar *bar = m_observed->verticalScrollBar();
            const double offset = !m_pages.isEmpty() && width() > 0 ? y * pageScale() : y;
            // A stored value that is not finite is ignored, and any other is held within the bar's
            // current range.
            if (std::isfinite(offset))
                bar->setValue(int(std::clamp(offset, 0.0, double(std::max(0, bar->maximum())))));
        }
        // Reset whether or not the bar was moved; otherwise later scrolling would no longer be
        // saved.
        m_restoring = false;
    });
}
