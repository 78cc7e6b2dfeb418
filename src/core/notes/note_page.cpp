/*
 * Tells whether a page has a usable size and names an image, without loading the image.
 */
#include "core/notes/note_page.h"

#include <cmath>

bool NotePage::isValid() const
{
    const auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    const auto present = [](const std::optional<QString> &s) { return s && !s->isEmpty(); };
    return positive(w) && positive(h) && (present(img) || present(blob));
}
