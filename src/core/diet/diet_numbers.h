#pragma once

#include <QString>
#include <QtGlobal>
#include <cmath>
#include <cstdio>
#include <limits>

// Integer arithmetic of the diet figures. Profiles and records can come from sync or typed fields
// with any value, so a figure never overflows: it stops at the ends of int's range.
namespace Diet {

// Nearest integer with halves away from zero (1587.5 gives 1588); NaN gives 0 and values beyond
// int's range give its nearest end.
inline int rounded(double value)
{
    if (std::isnan(value))
        return 0;
    const double whole = std::round(value);
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

// A wide intermediate brought back into int's range.
inline int saturated(qint64 value)
{
    return static_cast<int>(
        qBound(qint64(std::numeric_limits<int>::min()), value, qint64(std::numeric_limits<int>::max())));
}

inline int saturatingAdd(int a, int b)
{
    return saturated(qint64(a) + qint64(b));
}

// printf's "%.<decimals>f" in the C locale, so ties round as printf does (1.25 gives "1.2").
inline QString fixed(double value, int decimals)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return QString::fromLatin1(text);
}

} // namespace Diet
