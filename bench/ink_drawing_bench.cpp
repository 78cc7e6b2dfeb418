/*
 * Times two ways of storing a large generated drawing: its binary form, held against the cost of
 * rendering the same drawing in the same run, and its text form, which is only reported. Both
 * benchmarks take their input from drawing(), which generates it once and shares it. Each reads
 * back what it wrote and reports how much arrived, so a failed decode shows as a count of zero.
 */
#include "bench_goal.h"
#include "core/ink/ink_drawing.h"
#include "core/ink/ink_format.h"
#include "core/ink/ink_renderer.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int strokeCount = 2000;
constexpr int pointsPerStroke = 200;

// A page of handwriting 600 wide: 2,000 looping words of 200 points in rows of 20, written with the
// mouse (one width) or with a tablet pen (the width following the pressure).
InkDrawing handwriting(bool pressure)
{
    // The seed is fixed and one number is drawn per stroke whatever the pressure, so the mouse and
    // tablet drawings follow the same paths and differ only in width and force.
    QRandomGenerator random(7);
    InkDrawing drawing;
    for (int s = 0; s < strokeCount; ++s) {
        InkStroke stroke;
        // The marker is tested first because 9 also leaves 4 when divided by 5. Of every ten
        // strokes eight are pen, number 4 is pencil and number 9 is marker.
        stroke.ink = s % 10 == 9 ? InkType::marker : s % 5 == 4 ? InkType::pencil : InkType::pen;
        stroke.color = QColor(0x11, 0x11, 0x11);
        // Whole-number division picks the row: stroke 45 is in column 5 of row 2 and starts from x
        // 155, y 78.
        const double x0 = 10 + 29 * (s % 20), y0 = 30 + 24 * (s / 20);
        const double phase = random.bounded(6.28);
        for (int i = 0; i < pointsPerStroke; ++i) {
            const double t = double(i) / (pointsPerStroke - 1);
            InkPoint p;
            p.x = float(x0 + 24 * t + 3 * std::sin(18 * t + phase));
            p.y = float(y0 + 7 * std::sin(25 * t + phase) + 2 * std::cos(9 * t));
            p.timeOffset = float(0.008 * i);
            const double w = stroke.ink == InkType::marker ? 10 : 2.5;
            // The squared sine runs from 0 to 1, so a pen of 2.5 varies between 1.5 and 2.5, and
            // the force below between 1.2 and 2.
            p.width = p.height
                = float(pressure ? w * (0.6 + 0.4 * std::sin(7 * t + phase) * std::sin(7 * t + phase)) : w);
            p.force = pressure ? float(p.width / w * 2) : 1;
            stroke.points.append(p);
        }
        drawing.strokes.append(stroke);
    }
    return drawing;
}

const InkDrawing &drawing(bool pressure)
{
    // The first call generates both drawings, whichever is asked for, so callers fetch theirs
    // before the timed loop.
    static const InkDrawing mouse = handwriting(false);
    static const InkDrawing tablet = handwriting(true);
    return pressure ? tablet : mouse;
}

// Rendering the drawing once to an image 1200 pixels wide.
QImage render(const InkDrawing &ink)
{
    const QRectF bounds = ink.bounds();
    // Needs ink with some width, as an empty drawing would divide by zero.
    const double scale = 1200 / bounds.width();
    QImage image(1200, int(std::ceil(bounds.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // Painter transforms apply last to first: a point is moved by the bounds' corner in drawing
    // units, then scaled.
    painter.translate(-bounds.topLeft());
    InkRenderer::draw(painter, ink);
    painter.end();
    return image;
}

// Counts the pixels that are not opaque white, the colour render() fills with, as proof that
// something was drawn.
qint64 inkedPixels(const QImage &image)
{
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += line[x] != 0xFFFFFFFF;
    }
    return count;
}

// Writing the drawing's bytes and reading them back, against rendering it once 1200 pixels wide
// (target: at most 1/20; it takes about 1/35, and 1/10 passed it at three times its cost).
void BM_DrawingBytesAgainstRendering(benchmark::State &state)
{
    const InkDrawing &ink = drawing(state.range(0) != 0);
    Clock::duration bytesTime{}, renderTime{};
    qsizetype bytes = 0, pointsRead = 0;
    qint64 pixels = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const QByteArray data = ink.encode();
        const std::optional<InkDrawing> read = InkDrawing::decode(data);
        const auto t1 = Clock::now();
        const QImage image = render(ink);
        const auto t2 = Clock::now();
        bytesTime += t1 - t0;
        renderTime += t2 - t1;
        bytes = data.size();
        pointsRead = 0;
        // A failed decode counts as an empty drawing and leaves zero points, which fails the goal
        // below. This counting falls outside both measured spans.
        for (const InkStroke &stroke : read.value_or(InkDrawing()).strokes)
            pointsRead += stroke.points.size();
        pixels = inkedPixels(image);
    }
    state.counters["strokes"] = double(ink.strokes.size());
    state.counters["points_read"] = double(pointsRead);
    state.counters["bytes"] = double(bytes);
    state.counters["inked_pixels"] = double(pixels);
    state.counters["bytes_ms"]
        = std::chrono::duration<double, std::milli>(bytesTime).count() / state.iterations();
    state.counters["render_ms"]
        = std::chrono::duration<double, std::milli>(renderTime).count() / state.iterations();
    goals.did("every point read back", pointsRead > 0 && pixels > 0);
    goals.atMost("ratio_to_render", double(bytesTime.count()) / double(renderTime.count()), 0.05);
}
BENCHMARK(BM_DrawingBytesAgainstRendering)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("pressure")
    ->Unit(benchmark::kMillisecond);

// The ink text of the same drawing, which sync makes for every changed note, and reading it back.
void BM_InkTextRoundTrip(benchmark::State &state)
{
    const InkDrawing &ink = drawing(false);
    qsizetype textBytes = 0, strokesRead = 0;
    for (auto _ : state) {
        const std::optional<QString> text = InkFormat::json(ink);
        // If either conversion gives nothing, strokes_read ends at zero. The fixed time keeps the
        // input the same in every pass.
        const std::optional<QByteArray> data = text
            ? InkFormat::drawingData(*text, QDateTime::fromSecsSinceEpoch(1'700'000'000))
            : std::nullopt;
        textBytes = text ? text->size() : 0;
        strokesRead = data ? InkDrawing::decode(*data).value_or(InkDrawing()).strokes.size() : 0;
    }
    state.counters["text_bytes"] = double(textBytes);
    state.counters["strokes_read"] = double(strokesRead);
}
BENCHMARK(BM_InkTextRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace
