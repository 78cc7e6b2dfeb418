#pragma once

#include "core/notes/note_font_settings.h"

#include <QString>
#include <optional>

// The installed faces behind the note fonts. The Myeongjo and pen choices use Debian's Nanum families
// through fontconfig; the system and monospaced choices use our interface and coding faces. The
// installed Nanum faces are looked up once per process, on first use; every function may be called
// from any thread.
namespace NoteFonts {

// One installed face: a fontconfig family and a style within it.
struct Face
{
    QString family;
    QString style;
    bool operator==(const Face &) const = default;
};

// Looks the Nanum faces up once per process; later calls do nothing, also after a failed lookup.
void registerIfNeeded();
// The Nanum face of the Myeongjo or pen choice ("NanumMyeongjo" Regular or Bold, "Nanum Pen Script"
// Regular, bold or not); none for the system and mono choices, and for a face that is not installed.
std::optional<Face> face(NoteFontChoice choice, bool bold);

// Families of the system and mono choices, in order of preference, all with Hangul.
QStringList systemFamilies();
QStringList monoFamilies();

} // namespace NoteFonts
