#include "ui/design/design_font.h"

#include "ui/design/type_scale.h"

#include <QFontMetricsF>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DesignFont {

namespace {

QFont make(const QStringList &families, double pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(families == monoFamilies() ? QFont::Monospace : QFont::SansSerif);
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QStringList bodyFamilies()
{
    // Not NanumSquare: it maps marks that NanumSquare_ac lacks ("•", "⇧", "‹") to empty outlines,
    // and a family that maps a character ends the fallback, so they would show as blanks.
    return {u"NanumSquare_ac"_s, u"NanumGothic"_s};
}

QStringList monoFamilies()
{
    return {u"NanumGothicCoding"_s, u"NanumGothic"_s};
}

int textWidth(const QFont &font, const QString &text)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

int lineHeight(const QFont &font)
{
    return static_cast<int>(std::ceil(QFontMetricsF(font).height()));
}

QFont body(double designSize, QFont::Weight weight)
{
    return make(bodyFamilies(), TypeScale::body(designSize), weight);
}

QFont mono(double designSize, QFont::Weight weight)
{
    return make(monoFamilies(), TypeScale::mono(designSize), weight);
}

} // namespace DesignFont
