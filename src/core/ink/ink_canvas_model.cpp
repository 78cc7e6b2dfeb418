/*
 * Turns pointer gestures into strokes or erasures on an in-memory drawing and hands each finished
 * change to the host as encoded data. A gesture runs press, drag, release: drawing tools gather
 * points that become one stroke at release, while the eraser removes whole strokes as it moves and
 * commits once at release. Undo and redo hold whole drawings, so the earlier drawing must be
 * pushed before the new one replaces it. Committing encodes the current drawing and therefore
 * comes last.
 */
#include "core/ink/ink_canvas_model.h"

#include "core/ink/ink_prefs.h"
#include "core/ink/shape_snap.h"
#include "platform/api/clock.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {

constexpr double maxHitSamples = 100'000;

InkType inkOf(InkTool tool)
{
    switch (tool) {
    case InkTool::pencil:
        return InkType::pencil;
    case InkTool::marker:
        return InkType::marker;
    case InkTool::pen:
    // finishStroke returns early for the eraser, so that case only completes the switch.
    case InkTool::eraser:
        break;
    }
    return InkType::pen;
}

} // namespace

InkCanvasModel::InkCanvasModel(const Defaults &defaults, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
{ }

void InkCanvasModel::load(const std::optional<QByteArray> &data)
{
    m_currentData = data;
    const bool present = data && !data->isEmpty();
    std::optional<InkDrawing> drawing = present ? InkDrawing::decode(*data) : std::nullopt;
    // Absent or empty bytes give an empty drawing that can be drawn on; only bytes that fail to
    // decode lock the canvas.
    m_readOnly = present && !drawing;
    m_undo.clear();
    m_redo.clear();
    reportHistory();
    replaceDrawing(drawing.value_or(InkDrawing()));
}

void InkCanvasModel::update(const std::optional<QByteArray> &data)
{
    if (data != m_currentData)
        load(data);
}

InkPoint InkCanvasModel::makePoint(QPointF location, double time, std::optional<float> pressure) const
{
    InkPoint point;
    point.x = static_cast<float>(location.x());
    point.y = static_cast<float>(location.y());
    point.timeOffset = static_cast<float>(time - m_strokeStart);
    double size = m_width;
    if (pressure) {
        // Compared in single precision, as the tablet reports it; no pressure at all still draws.
        const float p = *pressure >= 0.05f ? *pressure : 0.05f;
        // With a width of 3, pressure 0.5 gives 3 and pressure 1 gives 4.95; the 0.05 floor gives
        // 1.245.
        size = m_width * (1.3 * double(p) + 0.35);
        point.force = static_cast<float>(2 * double(p));
    }
    point.width = point.height = static_cast<float>(size);
    return point;
}

void InkCanvasModel::press(QPointF location, double time, std::optional<float> pressure)
{
    if (m_readOnly)
        return;
    if (m_tool == InkTool::eraser) {
        // Taken before the first touch erases anything, so release can compare stroke counts and
        // restore the whole gesture in one undo.
        m_eraseSnapshot = m_drawing;
        erase(location);
        return;
    }
    // Set before makePoint, which subtracts the stroke start: the first point gets offset 0.
    m_strokeStart = m_lastMove = time;
    m_holdAnchor = location;
    m_points = {makePoint(location, time, pressure)};
}

QRectF InkCanvasModel::drag(QPointF location, double time, std::optional<float> pressure)
{
    if (m_readOnly)
        return {};
    if (m_tool == InkTool::eraser) {
        erase(location);
        return {};
    }
    m_points.append(makePoint(location, time, pressure));
    // Jitter within the distance leaves both anchor and time alone, so the hold keeps growing.
    // Distance is measured from the anchor, not the last point: drifting 3 and then 3 more the
    // same way makes 6 and restarts the hold.
    if (std::hypot(location.x() - m_holdAnchor.x(), location.y() - m_holdAnchor.y()) > holdDistance) {
        m_holdAnchor = location;
        m_lastMove = time;
    }
    const double margin = m_points.last().width + 4;
    const QPointF before = m_points.size() > 1
        ? QPointF(m_points[m_points.size() - 2].x, m_points[m_points.size() - 2].y)
        : location;
    // A move from (10, 10) to (16, 10) with a nib of 3 has margin 7 and gives a 20 by 14 area at
    // (3, 3).
    return QRectF(std::min(before.x(), location.x()) - margin, std::min(before.y(), location.y()) - margin,
        std::abs(location.x() - before.x()) + 2 * margin, std::abs(location.y() - before.y()) + 2 * margin);
}

void InkCanvasModel::release(double time)
{
    if (m_tool == InkTool::eraser) {
        // The whole gesture is one history entry, and only when it removed something.
        if (m_eraseSnapshot && m_eraseSnapshot->strokes.size() != m_drawing.strokes.size()) {
            pushUndo(*m_eraseSnapshot);
            commit();
        }
        m_eraseSnapshot.reset();
        return;
    }
    // Event times come in whole milliseconds: a hold of exactly 450 ms counts whatever the rounding
    // of the subtraction.
    finishStroke(InkPrefs::shapeSnap(m_defaults) && time - m_lastMove >= holdSeconds - 1e-6);
}

void InkCanvasModel::undo()
{
    if (m_undo.isEmpty())
        return;
    InkDrawing earlier = m_undo.takeLast();
    // Appended directly, because pushUndo would empty the redo list.
    m_redo.append(m_drawing);
    reportHistory();
    replaceDrawing(std::move(earlier));
    commit();
}

void InkCanvasModel::redo()
{
    if (m_redo.isEmpty())
        return;
    InkDrawing later = m_redo.takeLast();
    m_undo.append(m_drawing);
    reportHistory();
    replaceDrawing(std::move(later));
    commit();
}

void InkCanvasModel::clear()
{
    // Unreadable data shows as an empty drawing, so clearing stops here and leaves its bytes
    // untouched.
    if (m_drawing.strokes.isEmpty())
        return;
    pushUndo(m_drawing);
    replaceDrawing(InkDrawing());
    commit();
}

void InkCanvasModel::erase(QPointF location)
{
    const double r = std::max(3.0, m_eraserSize * 0.5);
    // Comparing counts is enough: replaceDrawing empties the cache, and erasing shrinks both lists
    // together.
    if (m_hitShapes.size() != m_drawing.strokes.size()) {
        m_hitShapes.clear();
        for (const InkStroke &stroke : m_drawing.strokes)
            m_hitShapes.append({stroke.renderBounds(), false, {}, {}});
    }
    QList<InkStroke> kept;
    QList<HitShape> keptShapes;
    for (qsizetype i = 0; i < m_drawing.strokes.size(); ++i) {
        HitShape &shape = m_hitShapes[i];
        bool hit = false;
        // Far strokes cost a box test and nothing more.
        if (shape.bounds.adjusted(-r, -r, r, r).contains(location)) {
            // Sampled once, on the first touch near the stroke; later touches reuse the points.
            if (!shape.sampled) {
                const InkStroke &stroke = m_drawing.strokes[i];
                // Points 3 apart along the path; a stroke from elsewhere that is absurdly long gets
                // no more than maxHitSamples of them.
                const double step = std::max(3.0, stroke.length() / maxHitSamples);
                stroke.interpolate(step, [&](const InkPoint &p) {
                    shape.centres.append(stroke.transform.map(QPointF(p.x, p.y)));
                    shape.reach.append(p.width * 0.5f);
                    return true;
                });
                shape.sampled = true;
            }
            for (qsizetype k = 0; k < shape.centres.size() && !hit; ++k) {
                const QPointF d = shape.centres[k] - location;
                // An eraser of size 20 hits a nib of width 3 when the centres are at most 11.5
                // apart.
                hit = std::hypot(d.x(), d.y()) <= shape.reach[k] + r;
            }
        }
        if (!hit) {
            kept.append(m_drawing.strokes[i]);
            keptShapes.append(shape);
        }
    }
    if (kept.size() == m_drawing.strokes.size())
        return;
    m_drawing.strokes = std::move(kept);
    // Assigned here instead of through replaceDrawing, which would discard the samples of the
    // surviving strokes in mid-gesture.
    m_hitShapes = std::move(keptShapes);
    Q_EMIT drawingChanged();
}

void InkCanvasModel::finishStroke(bool snap)
{
    if (m_tool == InkTool::eraser || m_points.isEmpty()) {
        m_points.clear();
        Q_EMIT strokeEnded();
        return;
    }
    if (m_points.size() == 1) {
        // A click leaves a dot.
        InkPoint second = m_points.first();
        second.x += 0.5f;
        second.y += 0.5f;
        second.timeOffset += 0.01f;
        second.opacity = 1;
        second.azimuth = 0;
        second.altitude = InkPoint().altitude;
        m_points.append(second);
    }
    InkStroke stroke;
    stroke.ink = inkOf(m_tool);
    stroke.color = m_color;
    stroke.points = m_points;
    stroke.creationDate = m_clock.now().toMSecsSinceEpoch();
    if (snap) {
        if (std::optional<InkStroke> shape = ShapeSnap::snapped(stroke))
            stroke = std::move(*shape);
    }
    // Thinning follows snapping, so the shape test sees every recorded point.
    stroke = stroke.thinned(m_width);

    pushUndo(m_drawing);
    InkDrawing next = m_drawing;
    next.strokes.append(std::move(stroke));
    replaceDrawing(std::move(next));
    commit();
    // Listeners to drawingChanged and committed still see the points; by strokeEnded they are
    // gone.
    m_points.clear();
    Q_EMIT strokeEnded();
}

void InkCanvasModel::pushUndo(const InkDrawing &drawing)
{
    m_undo.append(drawing);
    if (m_undo.size() > historyLimit)
        m_undo.removeFirst();
    // A new change makes the undone drawings unreachable.
    m_redo.clear();
    reportHistory();
}

void InkCanvasModel::replaceDrawing(InkDrawing drawing)
{
    m_drawing = std::move(drawing);
    // Needed even when the stroke count is unchanged, since erase would otherwise take the old
    // shapes for the new strokes.
    m_hitShapes.clear();
    Q_EMIT drawingChanged();
}

void InkCanvasModel::commit()
{
    // Stored before the signal, so a host passing the same bytes back to update() causes no
    // reload, which would empty the history.
    m_currentData = m_drawing.data();
    Q_EMIT committed(m_currentData);
}

void InkCanvasModel::reportHistory()
{
    Q_EMIT historyChanged(canUndo(), canRedo());
}
