#include "core/ink/ink_drawing.h"

#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr char magic[] = {'B', 'W', 'I', 'N', 'K'};
constexpr int fieldCount = 7; // the fields after x and y, as the mask numbers them
constexpr int heightField = 2;
constexpr quint8 heightIsWidth = 0x80;
constexpr InkType lastInk = InkType::fountainPen;
constexpr qsizetype strokeHeaderBytes = 1 + 8 + 48 + 8 + 4 + 1;

// The fields after x and y, in the order the mask numbers them.
constexpr float InkPoint::*fields[fieldCount] = {&InkPoint::timeOffset, &InkPoint::width, &InkPoint::height,
    &InkPoint::opacity, &InkPoint::force, &InkPoint::azimuth, &InkPoint::altitude};

// One spelling per value, so equal drawings give equal bytes.
float canonical(float v)
{
    if (v == 0)
        return 0;
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    return v;
}

// Writes into bytes already sized for all it is given.
class Writer
{
public:
    explicit Writer(char *at)
        : m_at(at)
    { }

    template <class T> void put(T value)
    {
        qToLittleEndian(value, m_at);
        m_at += sizeof(T);
    }
    void putFloat(float v) { put(std::bit_cast<quint32>(canonical(v))); }
    void putDouble(double v) { put(std::bit_cast<quint64>(v == 0 ? 0.0 : v)); }
    void putBytes(const char *bytes, qsizetype n)
    {
        std::memcpy(m_at, bytes, n);
        m_at += n;
    }
    const char *at() const { return m_at; }

private:
    char *m_at;
};

class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_data(data)
    { }

    qsizetype remaining() const { return m_data.size() - m_pos; }
    // The next `n` bytes, or null when fewer are left.
    const char *take(qsizetype n)
    {
        if (remaining() < n)
            return nullptr;
        const char *at = m_data.constData() + m_pos;
        m_pos += n;
        return at;
    }

    template <class T> bool get(T &value)
    {
        const char *at = take(sizeof(T));
        if (!at)
            return false;
        value = qFromLittleEndian<T>(at);
        return true;
    }
    bool getFloat(float &v)
    {
        quint32 bits = 0;
        if (!get(bits))
            return false;
        v = std::bit_cast<float>(bits);
        return true;
    }
    bool getDouble(double &v)
    {
        quint64 bits = 0;
        if (!get(bits))
            return false;
        v = std::bit_cast<double>(bits);
        return true;
    }

private:
    const QByteArray &m_data;
    qsizetype m_pos = 0;
};

// The mask of a stroke's points: which fields are the same everywhere. A field that is not a
// number anywhere is never the same.
quint8 maskOf(const QList<InkPoint> &points)
{
    if (points.isEmpty())
        return 0;
    const InkPoint &first = points.first();
    bool same[fieldCount];
    for (int i = 0; i < fieldCount; ++i)
        same[i] = true;
    bool heightsAreWidths = true;
    for (const InkPoint &p : points) {
        for (int i = 0; i < fieldCount; ++i)
            same[i] &= p.*fields[i] == first.*fields[i];
        heightsAreWidths &= p.height == p.width;
    }
    quint8 mask = 0;
    for (int i = 0; i < fieldCount; ++i)
        mask |= quint8(same[i]) << i;
    if (heightsAreWidths && !same[heightField])
        mask |= heightIsWidth;
    return mask;
}

// The fields each point stores after x and y, in order; returns how many.
int varyingFields(quint8 mask, int (&varying)[fieldCount])
{
    int n = 0;
    for (int i = 0; i < fieldCount; ++i) {
        if (!(mask & (1 << i)) && !(i == heightField && (mask & heightIsWidth)))
            varying[n++] = i;
    }
    return n;
}

float readFloat(const char *at)
{
    return std::bit_cast<float>(qFromLittleEndian<quint32>(at));
}

// Reads one stroke; false when the bytes break off or hold what this version does not know.
// `stroke` is left empty when it holds nothing drawable.
bool readStroke(Reader &in, InkStroke &stroke)
{
    quint8 ink = 0;
    quint16 rgba[4] = {};
    double m[6] = {};
    qint64 created = 0;
    quint32 count = 0;
    quint8 mask = 0;
    if (!in.get(ink) || ink > quint8(lastInk))
        return false;
    for (quint16 &c : rgba) {
        if (!in.get(c))
            return false;
    }
    for (double &v : m) {
        if (!in.getDouble(v))
            return false;
    }
    if (!in.get(created) || !in.get(count) || !in.get(mask))
        return false;
    if ((mask & heightIsWidth) && (mask & (1 << heightField)))
        return false;
    // Every point starts as a copy of this one: the fields stored once, the rest read per point.
    InkPoint shared;
    bool sharedFinite = true;
    for (int i = 0; i < fieldCount; ++i) {
        if (mask & (1 << i)) {
            if (!in.getFloat(shared.*fields[i]))
                return false;
            sharedFinite = sharedFinite && std::isfinite(shared.*fields[i]);
        }
    }
    int varying[fieldCount];
    const int varyingCount = varyingFields(mask, varying);
    // Every point takes at least its x and y, so the count cannot promise more than the bytes hold.
    const qsizetype pointBytes = 4 * (2 + varyingCount);
    if (count > in.remaining() / pointBytes)
        return false;
    const char *at = in.take(count * pointBytes);

    stroke.ink = static_cast<InkType>(ink);
    stroke.color = QColor::fromRgba64(rgba[0], rgba[1], rgba[2], rgba[3]);
    stroke.transform = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    stroke.creationDate = created;
    // A point with a field that is not finite is skipped, and none is kept when a shared field or
    // the transform is not finite.
    if (!sharedFinite || !std::all_of(std::begin(m), std::end(m), [](double v) { return std::isfinite(v); }))
        return true;
    stroke.points.resize(count);
    InkPoint *out = stroke.points.data();
    qsizetype kept = 0;
    for (quint32 k = 0; k < count; ++k) {
        InkPoint &p = out[kept];
        p = shared;
        p.x = readFloat(at);
        p.y = readFloat(at + 4);
        bool finite = std::isfinite(p.x) && std::isfinite(p.y);
        at += 8;
        for (int j = 0; j < varyingCount; ++j) {
            const float v = readFloat(at);
            p.*fields[varying[j]] = v;
            finite &= std::isfinite(v);
            at += 4;
        }
        if (mask & heightIsWidth)
            p.height = p.width;
        kept += finite;
    }
    stroke.points.resize(kept);
    return true;
}

} // namespace

QByteArray InkDrawing::encode() const
{
    QVarLengthArray<quint8, 256> masks;
    masks.reserve(strokes.size());
    qsizetype size = sizeof magic + 1 + 4;
    for (const InkStroke &stroke : strokes) {
        const quint8 mask = maskOf(stroke.points);
        int varying[fieldCount];
        const int varyingCount = varyingFields(mask, varying);
        masks.append(mask);
        size += strokeHeaderBytes + 4 * std::popcount(quint8(mask & ~heightIsWidth))
            + stroke.points.size() * 4 * (2 + varyingCount);
    }
    QByteArray out(size, Qt::Uninitialized);
    Writer w(out.data());
    w.putBytes(magic, sizeof magic);
    w.put(version);
    w.put(quint32(strokes.size()));
    for (qsizetype s = 0; s < strokes.size(); ++s) {
        const InkStroke &stroke = strokes.at(s);
        const quint8 mask = masks[s];
        w.put(quint8(stroke.ink));
        const QRgba64 c = stroke.color.rgba64();
        w.put(quint16(c.red()));
        w.put(quint16(c.green()));
        w.put(quint16(c.blue()));
        w.put(quint16(c.alpha()));
        const QTransform &t = stroke.transform;
        for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
            w.putDouble(v);
        w.put(qint64(stroke.creationDate));
        w.put(quint32(stroke.points.size()));
        w.put(mask);
        if (!stroke.points.isEmpty()) {
            const InkPoint &first = stroke.points.first();
            for (int i = 0; i < fieldCount; ++i) {
                if (mask & (1 << i))
                    w.putFloat(first.*fields[i]);
            }
        }
        int varying[fieldCount];
        const int varyingCount = varyingFields(mask, varying);
        for (const InkPoint &p : stroke.points) {
            w.putFloat(p.x);
            w.putFloat(p.y);
            for (int j = 0; j < varyingCount; ++j)
                w.putFloat(p.*fields[varying[j]]);
        }
    }
    Q_ASSERT(w.at() == out.constEnd());
    return out;
}

std::optional<QByteArray> InkDrawing::data() const
{
    if (strokes.isEmpty())
        return std::nullopt;
    return encode();
}

std::optional<InkDrawing> InkDrawing::decode(const QByteArray &data)
{
    if (data.size() > maxDataBytes || !data.startsWith(QByteArrayView(magic, sizeof magic)))
        return std::nullopt;
    Reader in(data);
    in.take(sizeof magic);
    quint8 readVersion = 0;
    quint32 count = 0;
    if (!in.get(readVersion) || readVersion != version || !in.get(count))
        return std::nullopt;
    InkDrawing drawing;
    for (quint32 i = 0; i < count; ++i) {
        InkStroke stroke;
        if (!readStroke(in, stroke))
            return std::nullopt;
        if (!stroke.points.isEmpty())
            drawing.strokes.append(std::move(stroke));
    }
    if (in.remaining() != 0)
        return std::nullopt;
    return drawing;
}

QRectF InkDrawing::bounds() const
{
    QRectF all;
    for (const InkStroke &stroke : strokes) {
        const QRectF r = stroke.renderBounds();
        all = all.isNull() ? r : all.united(r);
    }
    return all;
}
