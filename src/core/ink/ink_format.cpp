/*
 * Converts handwriting between the stored drawing bytes and a compact JSON text of strokes, each
 * with an ink name, a colour and a flat list of x, y, width numbers. Going out, the cache looks
 * the bytes up by their id and on a miss decodes them and has each stroke resampled, transformed
 * and rounded into one growing string. Coming in, a strict reader turns the text into plain
 * records, and each record is rebuilt into a stroke before the drawing is encoded. Both directions
 * drop triples outside the same limits and give nothing when no stroke is left. The trip loses
 * detail: times, force and angles are not written, and positions keep one decimal.
 */
#include "core/ink/ink_format.h"

#include "core/store/blob_store.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Rounded to one decimal place, halves away from zero.
double oneDecimal(double v)
{
    return std::round(v * 10) / 10;
}

// The shortest decimal that reads back as the value, never with an exponent; -0 is written 0.
void appendNumber(std::string &out, double v)
{
    // Fixed notation can be long: the largest doubles take 309 digits and the smallest over 320
    // places after the point, so 400 bytes hold any finite value with its sign.
    char buffer[400];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, v == 0 ? 0.0 : v, std::chars_format::fixed);
    out.append(buffer, result.ptr);
}

// Monoline and fountain pen have no name of their own in the text, so such strokes come back from
// it as pen.
const char *inkName(InkType ink)
{
    switch (ink) {
    case InkType::pencil:
        return "pencil";
    case InkType::marker:
        return "marker";
    case InkType::pen:
    case InkType::monoline:
    case InkType::fountainPen:
        break;
    }
    return "pen";
}

// Whether a reader keeps a triple (false for NaN as well). The writer leaves out what the reader
// skips, so every point written reads back.
bool usable(double x, double y, double w)
{
    // The width is tested by magnitude, so zero and negative widths pass here; rebuild raises them
    // to its minimum.
    return std::abs(x) <= InkFormat::maxCoordinate && std::abs(y) <= InkFormat::maxCoordinate
        && std::abs(w) <= InkFormat::maxWidth;
}

// The most points one text can hold: a written triple takes at least six bytes ("0,0,1" and a
// comma). A walk along a stroke that visits more, written or left out, is too long to write.
constexpr qsizetype maxTriples = InkFormat::maxTextBytes / 6;

// Appends one stroke object, or nothing when the stroke yields no point a reader keeps. False when
// a number is not finite or the stroke is longer than a text a reader takes.
bool appendStroke(std::string &out, const InkStroke &stroke, qsizetype &visits)
{
    // The lower bound keeps 2 / s finite for a transform that scales to nothing: a scale of 0
    // counts as 0.01 and gives a step of 200.
    const double s = std::max(stroke.scale(), 0.01);
    // The smallest width written, in the text's units. At s = 0.5 a width of 0.3 becomes 0.15 and
    // is raised to 0.2; at s = 1 the same width is raised to 0.5.
    const double floor = s < 1 ? 0.2 : 0.5;
    // Taken before the comma, so that dropping an empty stroke takes its separator away too.
    const std::string::size_type mark = out.size();
    // The text ends in a brace only when an earlier stroke was written; before the first one it
    // ends in the opening bracket.
    if (out.back() == '}')
        out += ',';
    out += R"({"ink":")";
    out += inkName(stroke.ink);
    out += R"(","color":")";
    out += InkFormat::hex(stroke.color).toStdString();
    out += R"(","points":[)";
    const std::string::size_type start = out.size();
    // The step is divided by the scale because the walk runs in the stroke's own coordinates,
    // before the transform: at s = 0.5 it is 4, which the transform shrinks to 2.
    const bool whole = stroke.interpolate(2 / s, [&](const InkPoint &p) {
        const QPointF at = stroke.transform.map(QPointF(p.x, p.y));
        double w = p.width * s;
        // Written as a comparison so that a NaN width stays NaN and is caught by the finite test
        // below.
        if (w <= floor)
            w = floor;
        const double triple[] = {oneDecimal(at.x()), oneDecimal(at.y()), oneDecimal(w)};
        // Tested after rounding, since multiplying by ten can itself overflow. A value that is not
        // finite gives up the whole text, while one that is merely too large only loses its
        // triple.
        if (!std::all_of(std::begin(triple), std::end(triple), [](double v) { return std::isfinite(v); }))
            return false;
        if (usable(triple[0], triple[1], triple[2])) {
            for (double v : triple) {
                if (out.size() != start)
                    out += ',';
                appendNumber(out, v);
            }
        }
        // Skipped points count as visits too, and the count runs on across all strokes of the
        // drawing, so a huge stroke lying outside the limits still ends the walk.
        return ++visits <= maxTriples && qsizetype(out.size()) <= InkFormat::maxTextBytes;
    });
    // The half-written stroke stays in the string here; the caller has to discard the string.
    if (!whole)
        return false;
    if (out.size() == start) {
        out.resize(mark);
        return true;
    }
    out += "]}";
    return true;
}

// A pull reader for the ink text: JSON as RFC 8259 has it, holding on only to what the format
// needs. Nesting deeper than a few levels inside unknown values is refused.
class TextReader
{
public:
    struct Stroke
    {
        // Owned copies, so the records may outlive the text. The numbers are x, y, width triples
        // laid end to end, their count not yet checked.
        QByteArray ink;
        QByteArray color;
        QList<double> numbers;
    };

    // Keeps only pointers, so the text must stay alive while it is read. The string, number,
    // literal and skipValue methods expect to stand on the first character of their value, with
    // blanks already skipped.
    explicit TextReader(QByteArrayView text)
        : m_p(text.data())
        , m_end(text.data() + text.size())
    { }

    // The strokes of a well-formed text with every required key, else none.
    std::optional<QList<Stroke>> read()
    {
        QList<Stroke> strokes;
        bool hasVersion = false, hasStrokes = false;
        skipBlanks();
        const bool ok = object([&](const QByteArray &key) {
            if (key == "v") {
                return member(hasVersion, [&] {
                    double v = 0;
                    // Any whole number passes, 2 or 1.0 as well as 1, and its value is not kept.
                    // The bound also turns away infinity, which equals its own truncation.
                    return number(v) && v == std::trunc(v) && std::abs(v) < 9.2e18;
                });
            }
            if (key == "strokes") {
                return member(hasStrokes, [&] {
                    // A second "strokes" key replaces the first one's strokes instead of adding to
                    // them.
                    strokes.clear();
                    return array([&] {
                        Stroke stroke;
                        if (!readStroke(stroke))
                            return false;
                        strokes.append(std::move(stroke));
                        return true;
                    });
                });
            }
            return skipValue(0);
        });
        skipBlanks();
        // The end must be reached exactly, so anything but blanks after the closing brace refuses
        // the text.
        if (!ok || m_p != m_end || !hasVersion || !hasStrokes)
            return std::nullopt;
        return strokes;
    }

private:
    static constexpr int maxDepth = 64;

    // The keys may come in any order. A stroke lacking one of the three fails, which fails the
    // strokes array and with it the whole text; bad strokes are not passed over singly.
    bool readStroke(Stroke &stroke)
    {
        bool hasInk = false, hasColor = false, hasPoints = false;
        return object([&](const QByteArray &key) {
            if (key == "ink")
                return member(hasInk, [&] { return string(stroke.ink); });
            if (key == "color")
                return member(hasColor, [&] { return string(stroke.color); });
            if (key == "points") {
                return member(hasPoints, [&] {
                    stroke.numbers.clear();
                    return array([&] {
                        double v = 0;
                        if (!number(v))
                            return false;
                        stroke.numbers.append(v);
                        return true;
                    });
                });
            }
            return skipValue(0);
        }) && hasInk
            && hasColor && hasPoints;
    }

    // The value of a key the format knows, read by `read` where it is of the kind the format
    // wants; any other JSON value there is skipped and leaves the key unset. A key given twice
    // counts as its last value, as for JSON's usual readers.
    template <class Read> bool member(bool &set, Read &&read)
    {
        const char *const start = m_p;
        // Overwrites the result of an earlier duplicate, so a good value followed by one of the
        // wrong kind leaves the key unset.
        set = read();
        if (set)
            return true;
        // The failed attempt may have stopped anywhere inside the value, so skipping starts again
        // from its first character. This still fails if the value is not JSON at all.
        m_p = start;
        return skipValue(0);
    }

    void skipBlanks()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool take(char c)
    {
        skipBlanks();
        if (m_p == m_end || *m_p != c)
            return false;
        ++m_p;
        return true;
    }

    bool peek(char c)
    {
        skipBlanks();
        return m_p != m_end && *m_p == c;
    }

    // "{ key: value, … }", handing each key to `member`, which reads its value.
    template <class Member> bool object(Member &&member)
    {
        if (!take('{'))
            return false;
        if (take('}'))
            return true;
        // After a comma another key must follow, so a trailing comma is refused: the closing brace
        // is not a string. Arrays refuse it likewise, as no element starts with a bracket that
        // closes.
        do {
            QByteArray key;
            skipBlanks();
            if (!string(key) || !take(':'))
                return false;
            skipBlanks();
            if (!member(key))
                return false;
        } while (take(','));
        return take('}');
    }

    // "[ element, … ]", reading each element with `element`.
    template <class Element> bool array(Element &&element)
    {
        if (!take('['))
            return false;
        if (take(']'))
            return true;
        do {
            skipBlanks();
            if (!element())
                return false;
        } while (take(','));
        return take(']');
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool codeUnit(char32_t &unit)
    {
        if (m_end - m_p < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = hexDigit(*m_p++);
            if (d < 0)
                return false;
            unit = unit * 16 + d;
        }
        return true;
    }

    // Expects a code point that is not a surrogate; the caller replaces those first. For example,
    // 0x20AC takes the three-byte branch and gives E2 82 AC.
    static void appendUtf8(QByteArray &out, char32_t c)
    {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }

    // A string at the reading position, its escapes resolved, as UTF-8. Its raw bytes must be
    // UTF-8 as well: an escape gives a whole character, never a byte that could mend a broken
    // sequence around it, so checking the result checks the text.
    bool string(QByteArray &out)
    {
        out.clear();
        if (m_p == m_end || *m_p != '"')
            return false;
        ++m_p;
        while (m_p != m_end) {
            const char c = *m_p++;
            if (c == '"')
                return QByteArrayView(out).isValidUtf8();
            // Compared as unsigned, because where char is signed the bytes of multi-byte UTF-8 are
            // negative and would pass for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_p == m_end)
                return false;
            switch (*m_p++) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                char32_t unit = 0;
                if (!codeUnit(unit))
                    return false;
                if (unit >= 0xD800 && unit < 0xDC00 && m_end - m_p >= 6 && m_p[0] == '\\' && m_p[1] == 'u') {
                    const char *const back = m_p;
                    m_p += 2;
                    char32_t low = 0;
                    if (codeUnit(low) && low >= 0xDC00 && low < 0xE000)
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_p = back;
                }
                appendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? U'\uFFFD' : unit);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    static bool isDigit(const char *p, const char *end) { return p != end && *p >= '0' && *p <= '9'; }

    // A number in JSON's own syntax. A magnitude beyond a double's range reads as infinite, one
    // below it as 0.
    bool number(double &out)
    {
        // The syntax is walked by hand first because from_chars is looser than JSON: it would also
        // take "inf", "nan", "1." and "01".
        const char *const start = m_p;
        const char *p = m_p;
        if (p != m_end && *p == '-')
            ++p;
        if (!isDigit(p, m_end))
            return false;
        // Nothing may follow a leading zero but a point or an exponent. In "01" the number ends
        // after the 0, and the caller then fails on the 1 where it wants a comma or a closing
        // bracket.
        if (*p == '0')
            ++p;
        else
            while (isDigit(p, m_end))
                ++p;
        if (p != m_end && *p == '.') {
            ++p;
            if (!isDigit(p, m_end))
                return false;
            while (isDigit(p, m_end))
                ++p;
        }
        bool smallExponent = false;
        if (p != m_end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p != m_end && (*p == '+' || *p == '-'))
                smallExponent = *p++ == '-';
            if (!isDigit(p, m_end))
                return false;
            while (isDigit(p, m_end))
                ++p;
        }
        const auto result = std::from_chars(start, p, out);
        if (result.ec == std::errc::result_out_of_range) {
            const bool tiny = smallExponent || start[*start == '-' ? 1 : 0] == '0';
            out = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            if (*start == '-')
                out = -out;
        } else if (result.ec != std::errc() || result.ptr != p) {
            // The conversion must use up exactly the characters walked above.
            return false;
        }
        m_p = p;
        return true;
    }

    bool literal(const char *word)
    {
        for (; *word; ++word, ++m_p) {
            if (m_p == m_end || *m_p != *word)
                return false;
        }
        return true;
    }

    // Skipped values are still checked in full, strings down to their escapes and UTF-8, so
    // malformed JSON under an unknown key refuses the text. The depth counts from the skipped
    // value itself and bounds the recursion on the stack.
    bool skipValue(int depth)
    {
        if (depth > maxDepth || m_p == m_end)
            return false;
        switch (*m_p) {
        case '{':
            return object([&](const QByteArray &) { return skipValue(depth + 1); });
        case '[':
            return array([&] { return skipValue(depth + 1); });
        case '"': {
            QByteArray ignored;
            return string(ignored);
        }
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default: {
            double ignored = 0;
            return number(ignored);
        }
        }
    }

    const char *m_p;
    const char *m_end;
};

struct Triple
{
    double x, y, w;
};

// One stroke rebuilt from its record; no points when no triple is usable.
InkStroke rebuild(const TextReader::Stroke &record, qint64 drawnAt)
{
    InkStroke stroke;
    // An ink name other than these two is read as pen instead of being refused.
    stroke.ink = record.ink == "pencil" ? InkType::pencil
        : record.ink == "marker"        ? InkType::marker
                                        : InkType::pen;
    stroke.color = InkFormat::color(QString::fromUtf8(record.color));
    stroke.creationDate = drawnAt;
    QList<Triple> triples;
    triples.reserve(record.numbers.size() / 3);
    // One or two numbers left over at the end are ignored. An unusable triple is dropped whole, so
    // those after it keep their grouping.
    for (qsizetype i = 0; i + 2 < record.numbers.size(); i += 3) {
        const Triple t{record.numbers[i], record.numbers[i + 1], record.numbers[i + 2]};
        if (usable(t.x, t.y, t.w))
            triples.append(t);
    }
    if (triples.isEmpty())
        return stroke;

    const double base = InkTypes::baseWidth(stroke.ink);
    // A separate list, because nth_element reorders what it is given and the triples must stay in
    // drawing order.
    QList<double> widths;
    widths.reserve(triples.size());
    for (const Triple &t : triples)
        widths.append(t.w);
    // The upper median: of four widths it is the third smallest.
    const qsizetype middle = widths.size() / 2;
    std::nth_element(widths.begin(), widths.begin() + middle, widths.end());
    // The lower bound keeps r and k above zero, and the points are divided by k below.
    const double m = std::max(widths[middle], 0.2);
    const double r = m / base;
    // A stroke thinner than its ink's base width is stored enlarged and shrunk again by its
    // transform. With a base of 2 and a median of 1, k is 0.5: the triple 10, 20, 1 is stored as
    // 20, 40 with width 2, and the transform brings back 10, 20 and 1. Thicker strokes have k = 1
    // and are stored as they are.
    const double k = std::min(r, 1.0);
    // In an enlarged stroke no point is stored thinner than the base width, so with the numbers
    // above a width of 0.8 becomes 1.6 and is raised to 2.
    const double floor = r < 1 ? base : 0.5;
    stroke.points.reserve(triples.size());
    for (qsizetype i = 0; i < triples.size(); ++i) {
        const Triple &t = triples[i];
        double w = (t.w <= 0.2 ? 0.2 : t.w) / k;
        if (w <= floor)
            w = floor;
        InkPoint p;
        p.x = static_cast<float>(t.x / k);
        p.y = static_cast<float>(t.y / k);
        // The text has no times, so the points get evenly rising offsets: 0, 0.008, 0.016 and so
        // on.
        p.timeOffset = static_cast<float>(i * 0.008);
        p.width = p.height = static_cast<float>(w);
        stroke.points.append(p);
    }
    // Undoes the division by k; without it the stroke would be drawn too large and in the wrong
    // place.
    if (r < 1)
        stroke.transform = QTransform::fromScale(k, k);
    return stroke;
}

} // namespace

namespace InkFormat {

std::optional<QString> json(const InkDrawing &drawing)
{
    std::string out = R"({"v":1,"strokes":[)";
    const std::string::size_type empty = out.size();
    // Shared by all strokes, so the limit on visited points holds for the drawing as a whole.
    qsizetype visits = 0;
    for (const InkStroke &stroke : drawing.strokes) {
        if (!appendStroke(out, stroke, visits))
            return std::nullopt;
    }
    // No stroke left a point, so there is no text, rather than one with an empty list.
    if (out.size() == empty)
        return std::nullopt;
    out += "]}";
    // Checked again because the headers and closing brackets are added after the last check made
    // per point.
    if (qsizetype(out.size()) > maxTextBytes)
        return std::nullopt;
    // The text holds only ASCII: fixed keys, ink names, hex colours and numbers. Latin-1 therefore
    // converts it exactly.
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

std::optional<QString> jsonFromDrawingData(const QByteArray &data)
{
    // One cache for the whole process, built on the first call; its own lock covers calls from
    // several threads.
    static InkTextCache cache;
    return cache.json(data);
}

std::optional<QByteArray> drawingData(QByteArrayView utf8, const QDateTime &drawnAt)
{
    // Tested before parsing, so the size of the text bounds the work and memory spent on it.
    if (utf8.size() > maxTextBytes)
        return std::nullopt;
    const std::optional<QList<TextReader::Stroke>> records = TextReader(utf8).read();
    if (!records)
        return std::nullopt;
    const qint64 drawnAtMsecs = drawnAt.toMSecsSinceEpoch();
    InkDrawing drawing;
    for (const TextReader::Stroke &record : *records) {
        InkStroke stroke = rebuild(record, drawnAtMsecs);
        if (!stroke.points.isEmpty())
            drawing.strokes.append(std::move(stroke));
    }
    // Gives nothing when no stroke kept a point, so a valid text with an empty list yields no
    // drawing data.
    return drawing.data();
}

std::optional<QByteArray> drawingData(const QString &json, const QDateTime &drawnAt)
{
    // The temporary UTF-8 bytes live until the call returns, and the result holds nothing that
    // points into them.
    return drawingData(QByteArrayView(json.toUtf8()), drawnAt);
}

QString hex(const QColor &color)
{
    // Extended RGB is kept as it is, and its components may lie outside 0 to 1; the helper below
    // clamps them.
    const QColor c = color.spec() == QColor::ExtendedRgb ? color : color.toRgb();
    const auto byte
        = [](float v) { return v > 0 ? static_cast<int>(std::round(std::min(v, 1.0f) * 255)) : 0; };
    return QString::asprintf(
        "#%02X%02X%02X%02X", byte(c.redF()), byte(c.greenF()), byte(c.blueF()), byte(c.alphaF()));
}

QColor color(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == u'#' || text[begin] == u' '))
        ++begin;
    while (end > begin && (text[end - 1] == u'#' || text[end - 1] == u' '))
        --end;
    const QStringView rest = text.sliced(begin, end - begin);
    if (rest.isEmpty())
        return Qt::black;
    quint64 value = 0;
    for (QChar c : rest) {
        const char16_t u = c.unicode();
        const int digit = u >= '0' && u <= '9' ? u - '0'
            : u >= 'a' && u <= 'f'             ? u - 'a' + 10
            : u >= 'A' && u <= 'F'             ? u - 'A' + 10
                                               : -1;
        // Stops before a shift would push a set digit out of the top. Leading zeros do not count
        // towards this, so the limit is on the value, not the length.
        if (digit < 0 || value > (std::numeric_limits<quint64>::max() >> 4))
            return Qt::black;
        value = value << 4 | quint64(digit);
    }
    // Exactly eight digits are read as red, green, blue and alpha, the order hex writes.
    if (rest.size() == 8)
        return QColor::fromRgb(
            int(value >> 24 & 0xFF), int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF));
    // With any other count the lowest six digits are the colour, fully opaque. Short forms are not
    // widened: "FFF" gives red 0, green 15, blue 255.
    return QColor::fromRgb(int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF));
}

} // namespace InkFormat

std::optional<QString> InkTextCache::json(const QByteArray &drawingData)
{
    const QString key = BlobStore::id(drawingData);
    {
        // Held for the lookup only. Decoding and writing run unlocked, so a slow drawing does not
        // hold up other threads; two threads may convert the same bytes at once, and the later one
        // stores an equal text.
        const QMutexLocker locker(&m_lock);
        const auto found = m_texts.constFind(key);
        if (found != m_texts.constEnd())
            return *found;
    }
    const std::optional<InkDrawing> drawing = InkDrawing::decode(drawingData);
    // Not remembered, so such bytes are decoded again on each call.
    if (!drawing || drawing->strokes.isEmpty())
        return std::nullopt;
    const std::optional<QString> text = InkFormat::json(*drawing);
    const QMutexLocker locker(&m_lock);
    // The whole cache is emptied instead of dropping single entries. The size is tested before
    // inserting, so it can reach limit + 1 texts before the next store clears it.
    if (m_texts.size() > limit)
        m_texts.clear();
    if (text)
        m_texts.insert(key, *text);
    else
        m_texts.remove(key);
    return text;
}

qsizetype InkTextCache::size() const
{
    const QMutexLocker locker(&m_lock);
    return m_texts.size();
}

// Only looks and never converts. False also for drawings that json has tried but found no text
// for.
bool InkTextCache::contains(const QByteArray &drawingData) const
{
    const QString key = BlobStore::id(drawingData);
    const QMutexLocker locker(&m_lock);
    return m_texts.contains(key);
}
