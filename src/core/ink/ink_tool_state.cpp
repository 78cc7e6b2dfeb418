/*
 * Holds the current tool, the colour and one width per tool, and keeps them in step with the
 * settings. Construction fills in starting widths without reading anything; restore() then lays
 * the stored values over them. The setters for these three return early when nothing changes and
 * otherwise write the whole state through save(). Custom colours and the toolbar's open flag are
 * not held here: they are read from and written to the settings on each call.
 */
#include "core/ink/ink_tool_state.h"

#include "core/ink/ink_prefs.h"
#include "core/store/defaults.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

InkToolState::InkToolState(Defaults &defaults)
    : m_defaults(defaults)
{
    // With every tool given a width here, the fallbacks in the getters below are only a second
    // line.
    for (InkTool tool : InkTools::all)
        m_widths.insert(tool, InkTools::startingWidth(tool));
}

void InkToolState::setTool(InkTool tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    save();
}

void InkToolState::setColor(const QColor &color)
{
    // Converted before comparing, because QColor's equality also looks at the colour model, so the
    // same colour given as HSL would count as a change.
    const QColor rgb = color.toRgb();
    if (rgb == m_color)
        return;
    m_color = rgb;
    save();
}

double InkToolState::width() const
{
    return m_widths.value(m_tool, InkTools::presets(m_tool)[1]);
}

void InkToolState::setWidth(double width)
{
    // NaN would pass through the min and max below and, being unequal to itself, be stored each
    // time. Infinities simply clamp: for the pen, +∞ becomes 12.
    if (std::isnan(width))
        return;
    const WidthRange range = InkTools::range(m_tool);
    const double clamped = std::min(std::max(width, range.lower), range.upper);
    if (m_widths.contains(m_tool) && m_widths.value(m_tool) == clamped)
        return;
    m_widths.insert(m_tool, clamped);
    save();
}

QString InkToolState::sizeText() const
{
    const double w = width();
    // restore() takes widths beyond the tool's range, so the buffer has room for the largest
    // double, 309 digits before the point. An eraser of 20.7 shows "20pt", a pen of 2.8 "2.8pt".
    char text[400];
    const auto written = m_tool == InkTool::eraser
        ? std::to_chars(text, text + sizeof text, std::trunc(w), std::chars_format::fixed, 0)
        : std::to_chars(text, text + sizeof text, w, std::chars_format::fixed, 1);
    return QString::fromLatin1(text, written.ptr - text) + u"pt"_s;
}

double InkToolState::canvasWidth() const
{
    // While the eraser is active this is the pen's width; the eraser's own comes from
    // eraserSize().
    return m_widths.value(m_tool == InkTool::eraser ? InkTool::pen : m_tool, 2.8);
}

double InkToolState::eraserSize() const
{
    return m_widths.value(InkTool::eraser, 20);
}

QStringList InkToolState::customHex() const
{
    QStringList colors;
    for (const QString &piece : m_defaults.value(Settings::customInkColors).split(u',', Qt::SkipEmptyParts)) {
        // Only the length is checked, not the digits. Pieces of another length are skipped, and
        // they leave the settings at the next add or remove.
        if (piece.size() == 7)
            colors.append(piece);
    }
    return colors;
}

void InkToolState::addCustomColor(const QColor &color)
{
    const QString text = InkPrefs::hex(color);
    QStringList colors = customHex();
    if (!colors.contains(text))
        colors.append(text);
    // New colours go last, so the oldest drop off the front: a thirteenth pushes out the first. A
    // colour already listed keeps its place.
    if (colors.size() > 12)
        colors = colors.sliced(colors.size() - 12);
    m_defaults.set(Settings::customInkColors, colors.join(u','));
}

void InkToolState::removeCustomColor(const QString &hex)
{
    QStringList colors = customHex();
    // Letter case counts, and addCustomColor() stores upper-case digits.
    colors.removeAll(hex);
    m_defaults.set(Settings::customInkColors, colors.join(u','));
}

bool InkToolState::toolbarOpen() const
{
    return m_defaults.value(Settings::inkToolbarOpen);
}

void InkToolState::setToolbarOpen(bool open)
{
    m_defaults.set(Settings::inkToolbarOpen, open);
}

void InkToolState::restore()
{
    // Copies from before reading, so that the end can tell whether anything changed and skip the
    // write if not.
    const InkTool tool = m_tool;
    const QColor color = m_color;
    const QMap<InkTool, double> widths = m_widths;

    if (const std::optional<QString> raw = m_defaults.stored(Settings::inkLastTool)) {
        if (const std::optional<InkTool> saved = InkTools::fromRawValue(*raw))
            m_tool = *saved;
    }
    if (const std::optional<QString> text = m_defaults.stored(Settings::inkLastColor)) {
        if (const std::optional<QColor> saved = InkPrefs::color(*text))
            m_color = *saved;
    }
    if (const std::optional<QVariantMap> saved = m_defaults.stored(Settings::inkLastWidths)) {
        const auto isNumber = [](const QVariant &v) {
            switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                return true;
            default:
                return false;
            }
        };
        // One value that is not a number rejects the whole map, leaving all widths as they were.
        // An unknown tool name or an unusable width skips just that entry.
        if (std::all_of(saved->cbegin(), saved->cend(), isNumber)) {
            for (auto it = saved->cbegin(); it != saved->cend(); ++it) {
                const std::optional<InkTool> key = InkTools::fromRawValue(it.key());
                const double w = it.value().toDouble();
                // A width that is not finite and positive would draw nothing or break the ink text.
                if (key && std::isfinite(w) && w > 0)
                    m_widths.insert(*key, w);
            }
        }
    }
    if (m_tool != tool || m_color != color || m_widths != widths)
        save();
}

// Alpha is not stored, so a translucent colour comes back opaque from restore().
void InkToolState::save()
{
    QMap<QString, double> widths;
    for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
        widths.insert(InkTools::rawValue(it.key()), it.value());
    InkPrefs::save(m_defaults, InkTools::rawValue(m_tool), InkPrefs::hex(m_color), widths);
}
