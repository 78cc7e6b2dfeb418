#include "core/ink/ink_drawing.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr char magic[] = {'B', 'W', 'I', 'N', 'K'};
constexpr int fieldCount = 7; // the fields after x and y, as the mask numbers them
constexpr quint8 heightIsWidth = 0x80;
constexpr InkType lastInk = InkType::fountainPen;

std::array<float, fieldCount> fields(const InkPoint &p)
{
    return {p.timeOffset, p.width, p.height, p.opacity, p.force, p.azimuth, p.altitude};
}

void setField(InkPoint &p, int field, float value)
{
    float *const targets[fieldCount]
        = {&p.timeOffset, &p.width, &p.height, &p.opacity, &p.force, &p.azimuth, &p.altitude};
    *targets[field] = value;
}

// One spelling per value, so equal drawings give equal bytes.
float canonical(float v)
{
    if (v == 0)
        return 0;
    if (std::isnan(v))
        return std::numeric_limits<float>::quiet_NaN();
    return v;
}

class Writer
{
public:
    explicit Writer(QByteArray &out)
        : m_out(out)
    { }

    template <class T> void put(T value)
    {
        const T little = qToLittleEndian(value);
        m_out.append(reinterpret_cast<const char *>(&little), sizeof little);
    }
    void putFloat(float v) { put(std::bit_cast<quint32>(canonical(v))); }
    void putDouble(double v) { put(std::bit_cast<quint64>(v == 0 ? 0.0 : v)); }

private:
    QByteArray &m_out;
};

class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_data(data)
    { }

    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool skip(qsizetype n)
    {
        if (remaining() < n)
            return false;
        m_pos += n;
        return true;
    }

    template <class T> bool get(T &value)
    {
        if (remaining() < qsizetype(sizeof(T)))
            return false;
        T little;
        std::memcpy(&little, m_data.constData() + m_pos, sizeof(T));
        value = qFromLittleEndian(little);
        m_pos += sizeof(T);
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

// The mask of a stroke's points: which fields are the same everywhere.
quint8 maskOf(const QList<InkPoint> &points)
{
    if (points.isEmpty())
        return 0;
    const std::array<float, fieldCount> first = fields(points.first());
    quint8 mask = (1 << fieldCount) - 1;
    bool heightsAreWidths = true;
    for (const InkPoint &p : points) {
        const std::array<float, fieldCount> f = fields(p);
        for (int i = 0; i < fieldCount; ++i) {
            if (canonical(f[i]) != canonical(first[i]))
                mask &= ~(1 << i);
        }
        heightsAreWidths = heightsAreWidths && canonical(p.height) == canonical(p.width);
    }
    if (heightsAreWidths && !(mask & (1 << 2)))
        mask |= heightIsWidth;
    return mask;
}

bool isFinite(const InkPoint &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.timeOffset) && std::isfinite(p.width)
        && std::isfinite(p.height) && std::isfinite(p.opacity) && std::isfinite(p.force)
        && std::isfinite(p.azimuth) && std::isfinite(p.altitude);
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
    if ((mask & heightIsWidth) && (mask & (1 << 2)))
        return false;
    float constant[fieldCount] = {};
    int varying = 0;
    for (int i = 0; i < fieldCount; ++i) {
        if (mask & (1 << i)) {
            if (!in.getFloat(constant[i]))
                return false;
        } else if (!(i == 2 && (mask & heightIsWidth))) {
            ++varying;
        }
    }
    // Every point takes at least its x and y, so the count cannot promise more than the bytes hold.
    const qsizetype pointBytes = 4 * (2 + varying);
    if (count > in.remaining() / pointBytes)
        return false;

    stroke.ink = static_cast<InkType>(ink);
    stroke.color = QColor::fromRgba64(rgba[0], rgba[1], rgba[2], rgba[3]);
    stroke.transform = QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
    stroke.creationDate = created;
    stroke.points.reserve(count);
    for (quint32 k = 0; k < count; ++k) {
        InkPoint p;
        in.getFloat(p.x);
        in.getFloat(p.y);
        for (int i = 0; i < fieldCount; ++i) {
            if (mask & (1 << i))
                setField(p, i, constant[i]);
            else if (i == 2 && (mask & heightIsWidth))
                p.height = p.width;
            else {
                float v = 0;
                in.getFloat(v);
                setField(p, i, v);
            }
        }
        if (isFinite(p))
            stroke.points.append(p);
    }
    if (!std::all_of(std::begin(m), std::end(m), [](double v) { return std::isfinite(v); }))
        stroke.points.clear();
    return true;
}

} // namespace

QByteArray InkDrawing::encode() const
{
    QByteArray out;
    qsizetype size = sizeof magic + 1 + 4;
    for (const InkStroke &stroke : strokes)
        size += 1 + 8 + 48 + 8 + 4 + 1 + 4 * fieldCount + stroke.points.size() * 4 * (2 + fieldCount);
    out.reserve(size);
    out.append(magic, sizeof magic);
    Writer w(out);
    w.put(version);
    w.put(quint32(strokes.size()));
    for (const InkStroke &stroke : strokes) {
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
        const quint8 mask = maskOf(stroke.points);
        w.put(mask);
        if (!stroke.points.isEmpty()) {
            const std::array<float, fieldCount> first = fields(stroke.points.first());
            for (int i = 0; i < fieldCount; ++i) {
                if (mask & (1 << i))
                    w.putFloat(first[i]);
            }
        }
        for (const InkPoint &p : stroke.points) {
            w.putFloat(p.x);
            w.putFloat(p.y);
            const std::array<float, fieldCount> f = fields(p);
            for (int i = 0; i < fieldCount; ++i) {
                if (!(mask & (1 << i)) && !(i == 2 && (mask & heightIsWidth)))
                    w.putFloat(f[i]);
            }
        }
    }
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
    in.skip(sizeof magic);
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
