#include "core/ink/ink_drawing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString colorText(const QColor &color)
{
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

std::optional<double> finiteNumber(const QJsonValue &value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

std::optional<InkPoint> readPoint(const QJsonValue &value)
{
    const QJsonArray fields = value.toArray();
    if (!value.isArray() || fields.size() != 3)
        return std::nullopt;
    const std::optional<double> x = finiteNumber(fields[0]);
    const std::optional<double> y = finiteNumber(fields[1]);
    const std::optional<double> pressure = finiteNumber(fields[2]);
    if (!x || !y || !pressure)
        return std::nullopt;
    return InkPoint{*x, *y, *pressure};
}

std::optional<InkStroke> readStroke(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    InkStroke stroke;
    const std::optional<InkTool> tool = InkTools::fromRawValue(object.value(u"tool"_s).toString());
    const QJsonValue colorValue = object.value(u"color"_s);
    const QColor color = colorValue.isString() ? QColor::fromString(colorValue.toString()) : QColor();
    const std::optional<double> width = finiteNumber(object.value(u"width"_s));
    const QJsonValue pointsValue = object.value(u"points"_s);
    if (!tool || !color.isValid() || !width || *width <= 0 || !pointsValue.isArray())
        return std::nullopt;
    const QJsonArray points = pointsValue.toArray();
    if (points.size() > InkDrawing::maxPointsPerStroke)
        return std::nullopt;
    stroke.tool = *tool;
    stroke.color = color;
    stroke.width = *width;
    stroke.points.reserve(points.size());
    for (const QJsonValue &pointValue : points) {
        const std::optional<InkPoint> point = readPoint(pointValue);
        if (!point)
            return std::nullopt;
        stroke.points.append(*point);
    }
    return stroke;
}

} // namespace

QByteArray InkDrawing::encode() const
{
    QJsonArray strokeArray;
    for (const InkStroke &stroke : strokes) {
        QJsonArray pointArray;
        for (const InkPoint &point : stroke.points)
            pointArray.append(QJsonArray{point.x, point.y, point.pressure});
        strokeArray.append(QJsonObject{
            {u"color"_s, colorText(stroke.color)},
            {u"points"_s, pointArray},
            {u"tool"_s, InkTools::rawValue(stroke.tool)},
            {u"width"_s, stroke.width},
        });
    }
    const QJsonObject root{{u"strokes"_s, strokeArray}, {u"v"_s, version}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<InkDrawing> InkDrawing::decode(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > maxDataBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonValue strokesValue = root.value(u"strokes"_s);
    if (root.value(u"v"_s) != QJsonValue(version) || !strokesValue.isArray())
        return std::nullopt;
    const QJsonArray strokeArray = strokesValue.toArray();
    if (strokeArray.size() > maxStrokes)
        return std::nullopt;
    InkDrawing drawing;
    drawing.strokes.reserve(strokeArray.size());
    for (const QJsonValue &value : strokeArray) {
        const std::optional<InkStroke> stroke = readStroke(value);
        if (!stroke)
            return std::nullopt;
        drawing.strokes.append(*stroke);
    }
    return drawing;
}
