// The handwriting canvas while a stroke is drawn, offscreen: one point added with the mouse and the
// repaint it asks for, on a page full of handwriting against the same on an empty page.
#include "bench_goal.h"
#include "core/ink/ink_drawing.h"
#include "core/store/defaults.h"
#include "platform/api/system_clock.h"
#include "ui/ink/ink_canvas_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Steady = std::chrono::steady_clock;

// Lines of small handwritten words across the sheet: each stroke a wobbly loop of 40 points.
InkDrawing handwriting(int strokes, QSize page)
{
    QRandomGenerator random(11);
    InkDrawing drawing;
    for (int s = 0; s < strokes; ++s) {
        const double x0 = 20 + random.bounded(page.width() - 60);
        const double y0 = 40 + random.bounded(page.height() - 80);
        InkStroke stroke;
        stroke.color = QColor(17, 17, 17);
        for (int i = 0; i < 40; ++i) {
            InkPoint p;
            p.x = float(x0 + i * 0.8 + 6 * std::sin(i * 0.7));
            p.y = float(y0 + 8 * std::cos(i * 0.9 + s));
            p.timeOffset = 0.008f * i;
            p.width = p.height = 2.8f;
            stroke.points.append(p);
        }
        drawing.strokes.append(stroke);
    }
    return drawing;
}

// Counts what the canvas paints: the events and their pixels.
class PaintCounter : public QObject
{
public:
    qint64 paints = 0;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

struct Canvas
{
    static constexpr QSize size{900, 1200};
    static constexpr int pointsPerStroke = 200;

    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};
    SystemClock clock;
    InkCanvasView view{defaults, clock, std::nullopt};
    PaintCounter counter;
    quint64 ms = 1000;
    int point = 0;

    explicit Canvas(int strokes)
    {
        view.model().load(handwriting(strokes, size).data());
        view.resize(size);
        view.show();
        QApplication::processEvents();
        view.repaint(); // the committed ink is rendered once, here
        view.installEventFilter(&counter);
        send(QEvent::MouseButtonPress, at(0));
    }

    // A line of handwriting in the middle of the sheet.
    static QPointF at(int i) { return {100 + i * 3.5, 600 + 10 * std::sin(i * 0.6)}; }

    void send(QEvent::Type type, QPointF location)
    {
        QMouseEvent event(type, location, view.mapToGlobal(location),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(ms += 8);
        QApplication::sendEvent(&view, &event);
    }

    // One move of the pointer, then the repaint it asked for.
    void addPoint()
    {
        send(QEvent::MouseMove, at(++point));
        QCoreApplication::sendPostedEvents(view.window(), QEvent::UpdateRequest);
    }

    // Outside the measurement: the stroke starts again, so that both canvases draw strokes of the
    // same lengths.
    void restartStroke()
    {
        if (point < pointsPerStroke)
            return;
        point = 0;
        view.model().press(at(0), double(ms += 8) / 1000, std::nullopt);
    }
};

double seconds(Steady::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// With 2,000 strokes on the canvas a new point costs at most 1.6 times what it costs on an empty
// one (the goal), because only the rectangle around the newest segment is repainted. It costs about
// as much; twice passed a new point twice as slow by a hair.
void BM_AddPointTo2000StrokeCanvas(benchmark::State &state)
{
    Canvas full(2000);
    Canvas empty(0);
    const int rendersBefore = full.view.cacheRenders();
    Steady::duration fullTime{};
    Steady::duration emptyTime{};
    qint64 points = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        auto t0 = Steady::now();
        full.addPoint();
        fullTime += Steady::now() - t0;
        t0 = Steady::now();
        empty.addPoint();
        emptyTime += Steady::now() - t0;
        ++points;
        full.restartStroke();
        empty.restartStroke();
    }
    state.counters["strokes"] = double(full.view.model().drawing().strokes.size());
    state.counters["full_us"] = seconds(fullTime) / double(points) * 1e6;
    state.counters["empty_us"] = seconds(emptyTime) / double(points) * 1e6;
    goals.did("the points were painted", full.counter.paints > 0);
    goals.atMost("full_to_empty", seconds(fullTime) / seconds(emptyTime), 1.6);
    state.counters["paints_per_point"] = double(full.counter.paints) / double(points);
    state.counters["pixels_per_point"] = double(full.counter.pixels) / double(points);
    state.counters["canvas_pixels"] = double(Canvas::size.width()) * Canvas::size.height();
    state.counters["ink_renders"] = double(full.view.cacheRenders() - rendersBefore);
}
BENCHMARK(BM_AddPointTo2000StrokeCanvas)->Unit(benchmark::kMicrosecond);

} // namespace
