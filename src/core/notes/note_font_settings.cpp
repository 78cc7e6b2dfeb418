/*
 * Turns three stored integers into a text size, a line spacing and a QFont. The choice is checked
 * on reading, because it becomes an enum; both indexes stay as stored, and size() and spacing()
 * clamp them on each use. platformFont() takes its size from the caller and does not look at
 * sizeIndex.
 */
#include "core/notes/note_font_settings.h"

#include "core/notes/note_fonts.h"
#include "core/store/defaults.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<double, 5> sizes = {13, 15, 17, 19, 21};
constexpr std::array<double, 3> spacings = {1.5, 1.8, 2.1};

int toInt(qint64 value)
{
    // A bare cast could wrap into a valid index: 4294967297 would become 1. Clamped first, it
    // stays huge and selects the last entry.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QFont familyFont(const QStringList &families, QFont::StyleHint hint, double pointSize, bool bold)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    // Qt refuses pixel sizes below 1, so a size that rounds to 0 becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(pointSize))));
    font.setWeight(bold ? QFont::DemiBold : QFont::Normal);
    return font;
}

} // namespace

NoteFontSettings NoteFontSettings::current(const Defaults &defaults)
{
    NoteFontSettings settings;
    const qint64 choice = defaults.value(Settings::noteFont);
    settings.choice = choice >= 0 && choice <= 3 ? NoteFontChoice(choice) : NoteFontChoice::system;
    settings.sizeIndex = toInt(defaults.value(Settings::noteFontSize));
    settings.spacingIndex = toInt(defaults.value(Settings::noteLineSpacing));
    return settings;
}

bool NoteFontSettings::isKey(const QString &key)
{
    return key == Settings::noteFont.key || key == Settings::noteFontSize.key
        || key == Settings::noteLineSpacing.key;
}

double NoteFontSettings::size() const
{
    const double base = sizes[std::clamp(sizeIndex, 0, int(sizes.size()) - 1)];
    // At index 1 the pen face gives 15 * 1.25 = 18.75, which platformFont() rounds to 19 pixels.
    return choice == NoteFontChoice::pen ? base * 1.25 : base;
}

double NoteFontSettings::spacing() const
{
    return spacings[std::clamp(spacingIndex, 0, int(spacings.size()) - 1)];
}

QFont NoteFontSettings::platformFont(double pointSize, bool bold) const
{
    switch (choice) {
    case NoteFontChoice::myeongjo:
    case NoteFontChoice::pen:
        if (const auto face = NoteFonts::face(choice, bold)) {
            QFont font(face->family);
            font.setStyleName(face->style);
            font.setPixelSize(std::max(1, int(std::lround(pointSize))));
            return font;
        }
        // Without an installed face, the system families below still honour `bold`.
        break;
    case NoteFontChoice::mono:
        return familyFont(NoteFonts::monoFamilies(), QFont::Monospace, pointSize, bold);
    case NoteFontChoice::system:
        break;
    }
    return familyFont(NoteFonts::systemFamilies(), QFont::SansSerif, pointSize, bold);
}
