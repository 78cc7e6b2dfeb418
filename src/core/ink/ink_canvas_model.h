#pragma once

#include "core/ink/ink_drawing.h"
#include "core/ink/ink_tool.h"

#include <QByteArray>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <optional>

class Clock;
class Defaults;

// What the handwriting canvas does with the pointer, apart from drawing it: the drawing and the
// data it came from, the stroke in progress, the eraser, the hold-to-snap rule and the undo
// history. Locations are note coordinates, times are event times in seconds. The canvas widget
// forwards its pointer events here and paints drawing() and points().
class InkCanvasModel : public QObject
{
    Q_OBJECT

public:
    // Undo keeps at most this many earlier drawings.
    static constexpr qsizetype historyLimit = 100;
    // A stroke whose pointer stayed within holdDistance of one spot for holdSeconds before the
    // release is offered to shape snapping.
    static constexpr double holdDistance = 5;
    static constexpr double holdSeconds = 0.45;

    // `defaults` is read at every release for "ink.shapeSnap"; `clock` dates the strokes. Both
    // must outlive the model.
    InkCanvasModel(const Defaults &defaults, const Clock &clock, QObject *parent = nullptr);

    // The host's choices, read when next used (the next point, eraser touch or release).
    InkTool tool() const { return m_tool; }
    void setTool(InkTool tool) { m_tool = tool; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color.toRgb(); }
    // Points; the stroke width of the drawing tools.
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    // Points; the eraser's diameter.
    double eraserSize() const { return m_eraserSize; }
    void setEraserSize(double size) { m_eraserSize = size; }

    // Shows the data: its drawing, or an empty one when there is none or it does not read. Both
    // histories are emptied. Never commits.
    void load(const std::optional<QByteArray> &data);
    // Loads the data unless it equals currentData() (both absent, or equal bytes), so the canvas's
    // own commits coming back from the note leave the history alone.
    void update(const std::optional<QByteArray> &data);
    // The data last loaded or committed.
    const std::optional<QByteArray> &currentData() const { return m_currentData; }
    // The loaded data is there but this program cannot read it: it is kept as it is, and the
    // pointer draws and erases nothing until other data is loaded.
    bool isReadOnly() const { return m_readOnly; }

    const InkDrawing &drawing() const { return m_drawing; }
    // The stroke in progress; empty between strokes.
    const QList<InkPoint> &points() const { return m_points; }

    // A point at the location for an event at `time`. `pressure` is a tablet pen's (0…1); none for
    // the mouse.
    InkPoint makePoint(QPointF location, double time, std::optional<float> pressure) const;

    void press(QPointF location, double time, std::optional<float> pressure = std::nullopt);
    // The area to redraw around the newest segment; empty when nothing needs it.
    QRectF drag(QPointF location, double time, std::optional<float> pressure = std::nullopt);
    void release(double time);

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    void undo();
    void redo();
    void clear();

Q_SIGNALS:
    // After every change the user made: the new data, absent for a drawing without strokes.
    void committed(const std::optional<QByteArray> &data);
    void historyChanged(bool canUndo, bool canRedo);
    // The committed strokes changed: render them again.
    void drawingChanged();
    // The stroke in progress is over: redraw everything.
    void strokeEnded();

private:
    // The eraser's view of one stroke: its render bounds and, once needed, points along its path 3
    // apart in drawing coordinates, each with half its nib's width.
    struct HitShape
    {
        QRectF bounds;
        bool sampled = false;
        QList<QPointF> centres;
        QList<float> reach;
    };

    void erase(QPointF location);
    void finishStroke(bool snap);
    void pushUndo(const InkDrawing &drawing);
    void replaceDrawing(InkDrawing drawing);
    void commit();
    void reportHistory();

    const Defaults &m_defaults;
    const Clock &m_clock;
    InkTool m_tool = InkTool::pen;
    QColor m_color = QColor(Qt::black).toRgb();
    double m_width = 3;
    double m_eraserSize = 20;
    std::optional<QByteArray> m_currentData;
    bool m_readOnly = false;
    InkDrawing m_drawing;
    QList<InkPoint> m_points;
    double m_strokeStart = 0;
    QList<InkDrawing> m_undo;
    QList<InkDrawing> m_redo;
    std::optional<InkDrawing> m_eraseSnapshot;
    QPointF m_holdAnchor;
    double m_lastMove = 0;
    // One per stroke of m_drawing, filled on the first eraser touch after a change.
    QList<HitShape> m_hitShapes;
};
