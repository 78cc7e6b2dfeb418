/*
 * Turns ink colours into text and back, and writes the toolbar's tool, colour and widths to the
 * settings. save() only writes, handing each value to Defaults under its own key. hex() and
 * color() are not exact inverses: alpha is lost on the way out, and color() also takes texts hex()
 * would not write.
 */
#include "core/ink/ink_prefs.h"

#include "core/store/defaults.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>
#include <cmath>

using namespace Qt::StringLiterals;

namespace InkPrefs {

std::array<QColor, 4> basePalette()
{
    return {QColor::fromRgbF(0.067f, 0.067f, 0.067f), QColor::fromRgbF(0.184f, 0.435f, 0.871f),
        QColor::fromRgbF(0.784f, 0.251f, 0.227f), QColor::fromRgbF(0.059f, 0.541f, 0.373f)};
}

void save(Defaults &defaults, const QString &tool, const std::optional<QString> &colorHex,
    const QMap<QString, double> &widths)
{
    // Choosing the eraser leaves the tool stored before it in place.
    if (tool != u"eraser")
        defaults.set(Settings::inkLastTool, tool);
    if (colorHex)
        defaults.set(Settings::inkLastColor, *colorHex);
    QVariantMap stored;
    for (auto it = widths.begin(); it != widths.end(); ++it)
        stored.insert(it.key(), it.value());
    defaults.set(Settings::inkLastWidths, stored);
}

bool shapeSnap(const Defaults &defaults)
{
    return defaults.value(Settings::inkShapeSnap);
}

QString hex(const QColor &color)
{
    if (!color.isValid())
        return u"#000000"_s;
    const QColor c = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    // A component that is not a number fails v > 0 and becomes 0. For 0.067, 17.085 + 0.5 is
    // floored to 17, written 11.
    const auto byte
        = [](float v) { return v > 0 ? static_cast<int>(std::floor(std::min(v, 1.0f) * 255 + 0.5)) : 0; };
    return QString::asprintf("#%02X%02X%02X", byte(c.redF()), byte(c.greenF()), byte(c.blueF()));
}

std::optional<QColor> color(const QString &hex)
{
    // The first character as the user sees it, whatever it is.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, hex);
    const qsizetype start = characters.toNextBoundary();
    if (start < 0 || start >= hex.size())
        return std::nullopt;
    quint64 value = 0;
    for (qsizetype i = start; i < hex.size(); ++i) {
        const char16_t u = hex[i].unicode();
        const int digit = u >= '0' && u <= '9' ? u - '0'
            : u >= 'a' && u <= 'f'             ? u - 'a' + 10
            : u >= 'A' && u <= 'F'             ? u - 'A' + 10
                                               : -1;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | quint64(digit);
        // Checked after each digit, so the shift never passes 36 bits however long the text is;
        // leading zeros cost nothing.
        if (value > 0xFFFF'FFFFu)
            return std::nullopt;
    }
    // Short texts are not widened: "#FFF" reads as 0x000FFF, giving 0, 15, 255.
    return QColor::fromRgb(int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF));
}

} // namespace InkPrefs
