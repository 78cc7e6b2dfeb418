#pragma once

#include "core/ink/ink_drawing.h"

#include <QByteArrayView>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>
#include <optional>

// The portable ink text that travels in note sync payloads, and its reading back into drawing
// data. The text is compact UTF-8 JSON, {"v":1,"strokes":[{"ink":…,"color":…,"points":[…]},…]}:
// "ink" is "pen", "pencil" or "marker", "color" is "#RRGGBBAA" in sRGB, and "points" is a flat list
// of x, y, width triples in drawing coordinates, one decimal each. The same drawing always gives
// the same text. Nothing here throws, logs or shows anything: every failure is an absent result.
namespace InkFormat {

// Texts longer than this are not read.
inline constexpr qsizetype maxTextBytes = 32 * 1024 * 1024;
// Triples beyond these magnitudes are nonsense: the reader skips them and the writer leaves them
// out.
inline constexpr double maxCoordinate = 1'000'000;
inline constexpr double maxWidth = 10'000;

// The ink text of a drawing; absent when no stroke yields a point within those magnitudes, a
// number is not finite, or the text would be longer than a reader takes (a stroke from elsewhere
// can be absurdly long, or wander far outside them).
std::optional<QString> json(const InkDrawing &drawing);
// The ink text of stored drawing data, through the process-wide cache; absent when the data is
// not a readable drawing, has no strokes, or gives no text. Any thread.
std::optional<QString> jsonFromDrawingData(const QByteArray &data);
// Drawing data rebuilt from ink text; absent when the text is not ink text (malformed, not UTF-8,
// a required key missing, a value of the wrong type, too long) or no stroke in it has a usable
// triple. The text carries no times: every stroke is stamped as drawn at `drawnAt`.
std::optional<QByteArray> drawingData(QByteArrayView utf8, const QDateTime &drawnAt);
std::optional<QByteArray> drawingData(const QString &json, const QDateTime &drawnAt);

// "#RRGGBBAA", components clamped to 0…1 and rounded half away from zero.
QString hex(const QColor &color);
// The colour of a "color" text: "#" and blanks trimmed from both ends, then 8 hexadecimal digits
// as RRGGBBAA or any other count as RRGGBB (opaque, upper bits dropped); black for anything else.
QColor color(QStringView text);

} // namespace InkFormat

// Ink texts of drawing data by the SHA-256 of the data. When an entry is about to be stored in a
// cache holding more than `limit` entries, the cache is emptied first. Thread-safe; the lock is
// never held while converting.
class InkTextCache
{
public:
    static constexpr qsizetype limit = 200;

    std::optional<QString> json(const QByteArray &drawingData);
    qsizetype size() const;
    bool contains(const QByteArray &drawingData) const;

private:
    mutable QMutex m_lock;
    QHash<QString, QString> m_texts;
};
