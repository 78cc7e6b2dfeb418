/*
 * Fixed tables giving each tool its stored name, label, icon and widths. The tables are switches
 * over the enum, and a value outside the four enumerators ends in an empty or zero result. Stored
 * names are spelled only in rawValue(), which fromRawValue() searches.
 */
#include "core/ink/ink_tool.h"

using namespace Qt::StringLiterals;

namespace InkTools {

QString rawValue(InkTool tool)
{
    switch (tool) {
    case InkTool::pen:
        return u"pen"_s;
    case InkTool::pencil:
        return u"pencil"_s;
    case InkTool::marker:
        return u"marker"_s;
    case InkTool::eraser:
        return u"eraser"_s;
    }
    return {};
}

std::optional<InkTool> fromRawValue(const QString &raw)
{
    // Comparing against rawValue() keeps both directions in step; a tool left out of `all` would
    // get a name that is never read back.
    for (InkTool tool : all) {
        if (rawValue(tool) == raw)
            return tool;
    }
    return std::nullopt;
}

QString label(InkTool tool)
{
    switch (tool) {
    case InkTool::pen:
        return u"펜"_s;
    case InkTool::pencil:
        return u"연필"_s;
    case InkTool::marker:
        return u"형광펜"_s;
    case InkTool::eraser:
        return u"지우개"_s;
    }
    return {};
}

QString symbol(InkTool tool)
{
    switch (tool) {
    case InkTool::pen:
        return u"pencil.tip"_s;
    case InkTool::pencil:
        return u"pencil"_s;
    case InkTool::marker:
        return u"highlighter"_s;
    case InkTool::eraser:
        return u"eraser"_s;
    }
    return {};
}

// InkToolState::width() falls back to the middle value. All three lie inside the tool's range().
std::array<double, 3> presets(InkTool tool)
{
    switch (tool) {
    case InkTool::pen:
        return {0.5, 1.5, 3.0};
    case InkTool::pencil:
        return {0.8, 2.0, 4.0};
    case InkTool::marker:
        return {10, 16, 24};
    case InkTool::eraser:
        return {10, 20, 40};
    }
    return {};
}

WidthRange range(InkTool tool)
{
    switch (tool) {
    case InkTool::pen:
        return {0.3, 12};
    case InkTool::pencil:
        return {0.5, 8};
    case InkTool::marker:
        return {6, 40};
    case InkTool::eraser:
        return {6, 60};
    }
    return {};
}

// Need not be a preset: the pen starts at 2.8, between its 1.5 and 3.0.
double startingWidth(InkTool tool)
{
    switch (tool) {
    case InkTool::pen:
        return 2.8;
    case InkTool::pencil:
        return 2.4;
    case InkTool::marker:
        return 16;
    case InkTool::eraser:
        return 20;
    }
    return 0;
}

} // namespace InkTools
