/*
 * Ties each project colour choice to its stored text and its label, and turns stored text back
 * into a choice or a colour to draw. rawValue is the single table behind this: fromRawValue
 * searches it and display compares with it. Changing a value there therefore stops projects stored
 * with the old text from matching.
 */
#include "ui/design/project_color.h"

#include "ui/design/hex_color.h"

using namespace Qt::StringLiterals;

namespace ProjectColors {

QString rawValue(ProjectColor color)
{
    switch (color) {
    case ProjectColor::accent:
        return {};
    case ProjectColor::ink:
        return u"#111111"_s;
    case ProjectColor::blue:
        return u"#2F6FDE"_s;
    case ProjectColor::red:
        return u"#C8403A"_s;
    case ProjectColor::amber:
        return u"#B9742A"_s;
    }
    return {};
}

std::optional<ProjectColor> fromRawValue(const QString &raw)
{
    for (const ProjectColor color : all) {
        // Case counts: "#2F6FDE" gives blue, while "#2f6fde" matches nothing.
        if (rawValue(color) == raw)
            return color;
    }
    return std::nullopt;
}

QString label(ProjectColor color)
{
    switch (color) {
    case ProjectColor::accent:
        return u"포인트 색"_s;
    case ProjectColor::ink:
        return u"검정"_s;
    case ProjectColor::blue:
        return u"파랑"_s;
    case ProjectColor::red:
        return u"빨강"_s;
    case ProjectColor::amber:
        return u"주황"_s;
    }
    return {};
}

QColor display(const QString &colorHex, const Theme &theme)
{
    if (colorHex == rawValue(ProjectColor::ink))
        return theme.text;
    return HexColor::parse(colorHex).value_or(theme.accent);
}

} // namespace ProjectColors
