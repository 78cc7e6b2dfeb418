#include "app/selftest/logic_checks.h"
#include "app/selftest/shape_samples.h"
#include "core/ink/ink_format.h"
#include "core/ink/shape_snap.h"
#include "platform/api/platform_texts.h"

#include <QDateTime>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString number(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString printed(const QPointF &p)
{
    return u'(' + number(p.x()) + u", "_s + number(p.y()) + u')';
}

QString printed(const QList<QPointF> &points)
{
    QStringList items;
    for (const QPointF &p : points)
        items << printed(p);
    return u'[' + items.join(u", "_s) + u']';
}

QString printed(const ShapeSnap::Shape &shape)
{
    if (const auto *line = std::get_if<ShapeSnap::Line>(&shape))
        return u"line("_s + printed(line->from) + u", "_s + printed(line->to) + u')';
    if (const auto *e = std::get_if<ShapeSnap::Ellipse>(&shape))
        return u"ellipse(center: "_s + printed(e->center) + u", rx: "_s + number(e->rx) + u", ry: "_s
            + number(e->ry) + u')';
    if (const auto *polygon = std::get_if<ShapeSnap::Polygon>(&shape))
        return u"polygon("_s + printed(polygon->corners) + u')';
    return u"polyline("_s + printed(std::get<ShapeSnap::Polyline>(shape).points) + u')';
}

// Optional(…) or nil, as the run prints optionals.
QString printed(const std::optional<ShapeSnap::Shape> &shape)
{
    return shape ? u"Optional("_s + printed(*shape) + u')' : u"nil"_s;
}

template <class T> const T *as(const std::optional<ShapeSnap::Shape> &shape)
{
    return shape ? std::get_if<T>(&*shape) : nullptr;
}

InkPoint point(double x, double y, double t, double size)
{
    InkPoint p;
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    p.timeOffset = static_cast<float>(t);
    p.width = p.height = static_cast<float>(size);
    return p;
}

} // namespace

namespace LogicChecks {

void shapes(LogicSelfTest::Run &run)
{
    using namespace ShapeSnap;
    const ShapeSamples::Samples samples = ShapeSamples::make();

    const std::optional<Shape> line = recognize(samples.line);
    run.check(as<Line>(line), as<Line>(line) ? QString() : u"도형: 직선 "_s + printed(line));

    const std::optional<Shape> circle = recognize(samples.circle);
    if (const Ellipse *e = as<Ellipse>(circle))
        run.check(std::abs(e->rx - e->ry) < 0.01 && std::abs(e->rx - 100) <= 8,
            u"도형: 원 반지름 "_s + number(e->rx) + u' ' + number(e->ry));
    else
        run.check(false, u"도형: 원 "_s + printed(circle));

    const std::optional<Shape> ellipse = recognize(samples.ellipse);
    if (const Ellipse *e = as<Ellipse>(ellipse))
        run.check(e->rx > 1.8 * e->ry, u"도형: 타원 비율"_s);
    else
        run.check(false, u"도형: 타원 "_s + printed(ellipse));

    const std::optional<Shape> rectangle = recognize(samples.rectangle);
    if (const Polygon *p = as<Polygon>(rectangle)) {
        const QList<QPointF> &c = p->corners;
        run.check(c.size() == 4 && c[0].y() == c[1].y() && c[1].x() == c[2].x(),
            u"도형: 직사각형 반듯하게 "_s + printed(c));
    } else {
        run.check(false, u"도형: 사각형 "_s + printed(rectangle));
    }

    const std::optional<Shape> triangle = recognize(samples.triangle);
    if (const Polygon *p = as<Polygon>(triangle))
        run.check(p->corners.size() == 3, u"도형: 삼각형 꼭짓점 "_s + QString::number(p->corners.size()));
    else
        run.check(false, u"도형: 삼각형 "_s + printed(triangle));

    const std::optional<Shape> zigzag = recognize(samples.zigzag);
    if (const Polyline *p = as<Polyline>(zigzag))
        run.check(p->points.size() == 3, u"도형: 꺾은선"_s);
    else
        run.check(false, u"도형: 꺾은선 "_s + printed(zigzag));

    const std::optional<Shape> scribble = recognize(samples.scribble);
    run.check(!scribble, u"도형: 글씨는 그대로 "_s + printed(scribble));

    const QList<QPointF> outline = ShapeSnap::outline(Ellipse{{0, 0}, 50, 50}, 3);
    const bool round = std::all_of(outline.cbegin(), outline.cend(),
        [](const QPointF &p) { return std::abs(std::hypot(p.x(), p.y()) - 50) <= 0.01; });
    run.check(outline.size() > 24 && round, u"도형: 원 윤곽 점"_s);
}

void ink(LogicSelfTest::Run &run)
{
    const qint64 now = run.now.toMSecsSinceEpoch();

    InkStroke thinLine;
    thinLine.ink = InkType::fountainPen;
    thinLine.color = QColor(Qt::black).toRgb();
    thinLine.transform = QTransform::fromScale(0.25, 0.25);
    thinLine.creationDate = now;
    for (int i = 0; i <= 10; ++i)
        thinLine.points.append(point(40 * i, 400, 0.01 * i, 3));
    const QString text = InkFormat::json(InkDrawing{{thinLine}}).value_or(QString());
    run.check(text.contains(u"[0,100,0.8,"_s) && text.contains(u"100,100,0.8"_s),
        u"가는 선 내보내기: 굵기 0.8 · y 100"_s);

    const std::optional<QByteArray> data = InkFormat::drawingData(
        uR"({"v":1,"strokes":[{"ink":"pen","color":"#111111FF","points":[10,20,0.5,110,20,0.5]}]})"_s,
        run.now);
    const std::optional<InkDrawing> read = data ? InkDrawing::decode(*data) : std::nullopt;
    bool inPlace = false;
    if (read && !read->strokes.isEmpty() && !read->strokes.first().points.isEmpty()) {
        const InkStroke &stroke = read->strokes.first();
        const InkPoint &first = stroke.points.first();
        const QPointF at = stroke.transform.map(QPointF(first.x, first.y));
        inPlace = std::abs(stroke.transform.m11() - 0.25) <= 0.01 && first.width >= 2
            && std::abs(at.x() - 10) <= 0.01 && std::abs(at.y() - 20) <= 0.01;
    }
    run.check(inPlace, u"가는 선 가져오기: 배율 0.25 · 제자리"_s);

    InkStroke thinPen;
    thinPen.ink = InkType::pen;
    thinPen.color = QColor(Qt::black).toRgb();
    thinPen.creationDate = now;
    thinPen.points = {point(40, 40, 0, 0.5), point(80, 40, 0.1, 0.5)};
    const InkStroke thinned = thinPen.thinned(0.5);
    const QPointF start = thinned.transform.map(QPointF(thinned.points.first().x, thinned.points.first().y));
    run.check(std::abs(thinned.transform.m11() - 0.25) <= 0.01 && std::abs(start.x() - 40) <= 0.01,
        PlatformTexts::thinPenCheck());
}

} // namespace LogicChecks
