#pragma once

#include "core/ink/ink_point.h"
#include "core/ink/ink_tool.h"

#include <QColor>
#include <QList>

// One line drawn without lifting the pen: its tool, colour, nib width in note units and points in
// drawing order.
struct InkStroke
{
    InkTool tool = InkTool::pen;
    QColor color = Qt::black;
    double width = 1;
    QList<InkPoint> points;

    bool operator==(const InkStroke &) const = default;
};
