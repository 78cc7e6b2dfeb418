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
    for (InkTool tool : all) {
        if (rawValue(tool) == raw)
            return tool;
    }
    return std::nullopt;
}

} // namespace InkTools
