/*
 * Maps a design size to a set size by an exact table match first and a rounded factor otherwise.
 */
#include "ui/design/type_scale.h"

#include <cmath>
#include <utility>

namespace TypeScale {

namespace {

using Entry = std::pair<double, double>;

constexpr Entry bodyMap[] = {
    {8, 10},
    {9, 11},
    {10, 12},
    {11, 14},
    {12, 15},
    {13, 17},
    {14, 17},
    {15, 18},
    {16, 19},
    {17, 20},
    {18, 22},
    {20, 24},
    {22, 28},
};

constexpr Entry monoMap[] = {
    {8, 10},
    {9, 11},
    {10, 12},
    {11, 14},
    {12, 15},
    {13, 16},
    {14, 17},
    {15, 18},
};

template <std::size_t N> const Entry *lookup(const Entry (&map)[N], double designSize)
{
    // Whole sizes are exact in a double, so equality is reliable for them; 13.5 matches no entry
    // and takes the factor.
    for (const Entry &entry : map)
        if (entry.first == designSize)
            return &entry;
    return nullptr;
}

} // namespace

double body(double designSize)
{
    if (const Entry *entry = lookup(bodyMap, designSize))
        return entry->second;
    // The factor also serves gaps in the table: 19 gives 23.75, rounded to 24.
    return std::round(designSize * 1.25);
}

double mono(double designSize)
{
    if (const Entry *entry = lookup(monoMap, designSize))
        return entry->second;
    // The factor drops at 30, so the scale is not monotonic there.
    const double factor = designSize >= 30 ? 1.1 : 1.4;
    // For example, 29 gives 40.6, rounded to 41, while 30 gives 33.
    return std::round(designSize * factor);
}

} // namespace TypeScale
