#include "ui/notes/block_column.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {

// Views per host: a new run is cut into hosts of this many, and a host takes views in until it
// holds twice as many.
constexpr qsizetype hostSize = 96;

// A transparent holder of views. A view shown, hidden or grown asks its parent for a new layout;
// the request goes on to the owner, which places the column.
class HostWidget : public QWidget
{
public:
    explicit HostWidget(QWidget *owner)
        : QWidget(owner)
    { }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            QCoreApplication::postEvent(parentWidget(), new QEvent(QEvent::LayoutRequest));
            return true;
        }
        return QWidget::event(event);
    }
};

} // namespace

BlockColumn::BlockColumn(QWidget *owner)
    : m_owner(owner)
{ }

void BlockColumn::setMetrics(int spacing, int lineHeight)
{
    m_lineHeight = lineHeight;
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    markDirty(0, m_entries.size());
}

qsizetype BlockColumn::hostAt(qsizetype at) const
{
    if (m_hosts.isEmpty())
        return -1;
    const auto after = std::upper_bound(m_hosts.cbegin(), m_hosts.cend(), at,
        [](qsizetype index, const Host &host) { return index < host.first; });
    return std::max<qsizetype>(0, (after - m_hosts.cbegin()) - 1);
}

QWidget *BlockColumn::newHost()
{
    return new HostWidget(m_owner);
}

void BlockColumn::split(qsizetype host, qsizetype at)
{
    Host &from = m_hosts[host];
    const Host moved{newHost(), at, from.first + from.count - at};
    from.count = at - from.first;
    for (qsizetype i = moved.first; i < moved.first + moved.count; ++i) {
        // A new parent hides the view: it is shown again when it is placed.
        m_entries[i].widget->setParent(moved.widget);
        m_entries[i].placed = false;
    }
    m_hosts.insert(host + 1, moved);
    markDirty(moved.first, moved.first + moved.count);
}

void BlockColumn::insert(qsizetype at, qsizetype count, const Make &make)
{
    if (count > 0)
        add(at, count, make);
    for (const Host &vacant : std::as_const(m_vacant)) {
        vacant.widget->hide();
        vacant.widget->deleteLater();
    }
    m_vacant.clear();
}

void BlockColumn::add(qsizetype at, qsizetype count, const Make &make)
{
    // Into the host holding `at` while it has room; a longer run gets hosts of its own.
    qsizetype host = hostAt(at);
    QList<QWidget *> hosts;
    if (host >= 0 && m_hosts[host].count + count <= 2 * hostSize) {
        m_hosts[host].count += count;
        hosts.append(m_hosts[host].widget);
        ++host;
    } else {
        if (host < 0 || at <= m_hosts[host].first) {
            host = std::max<qsizetype>(host, 0);
        } else {
            if (at < m_hosts[host].first + m_hosts[host].count)
                split(host, at);
            ++host;
        }
        for (qsizetype first = 0; first < count; first += hostSize) {
            Host made{nullptr, at + first, std::min(hostSize, count - first)};
            if (m_vacant.isEmpty()) {
                made.widget = newHost();
            } else {
                const Host vacant = m_vacant.takeFirst();
                made.widget = vacant.widget;
                made.placed = vacant.placed;
            }
            m_hosts.insert(host++, made);
            hosts.append(made.widget);
        }
    }
    for (qsizetype h = host; h < m_hosts.size(); ++h)
        m_hosts[h].first += count;

    // Room for all at once: the entries after them move once, not once per view.
    m_entries.insert(at, count, Entry());
    for (qsizetype i = 0; i < count; ++i) {
        const View view = make(hosts[std::min(i / hostSize, hosts.size() - 1)]);
        m_entries[at + i] = {view.widget, view.sizeFixed};
    }
    if (m_dirtyFrom > at && m_dirtyFrom != clean)
        m_dirtyFrom += count;
    if (m_dirtyTo > at)
        m_dirtyTo += count;
    markDirty(at, at + count);
}

void BlockColumn::remove(qsizetype at, qsizetype count)
{
    drop(at, count, true);
}

QList<QWidget *> BlockColumn::take(qsizetype at, qsizetype count)
{
    QList<QWidget *> views;
    if (count <= 0)
        return views;
    views.reserve(count);
    for (qsizetype i = at; i < at + count; ++i)
        views.append(m_entries[i].widget);
    drop(at, count, false);
    return views;
}

void BlockColumn::drop(qsizetype at, qsizetype count, bool deleteViews)
{
    if (count <= 0)
        return;
    // Each host loses the views it held in the span; one left empty goes whole, its views with it.
    qsizetype first = 0;
    for (qsizetype h = hostAt(at); h < m_hosts.size();) {
        Host &host = m_hosts[h];
        const qsizetype from = std::max(host.first, at);
        const qsizetype to = std::min(host.first + host.count, at + count);
        if (h > 0)
            first = m_hosts[h - 1].first + m_hosts[h - 1].count;
        if (to - from == host.count) {
            // Emptied by take(), it keeps the views taken from it for the next insert().
            if (deleteViews) {
                host.widget->hide();
                host.widget->deleteLater();
            } else {
                m_vacant.append(host);
            }
            m_hosts.remove(h);
            continue;
        }
        for (qsizetype i = from; deleteViews && i < to; ++i) {
            m_entries[i].widget->hide();
            m_entries[i].widget->deleteLater();
        }
        host.count -= std::max<qsizetype>(0, to - from);
        host.first = first;
        ++h;
    }
    m_entries.remove(at, count);
    if (m_dirtyFrom > at && m_dirtyFrom != clean)
        m_dirtyFrom = std::max(at, m_dirtyFrom - count);
    if (m_dirtyTo > at)
        m_dirtyTo = std::max(at, m_dirtyTo - count);
    // The views after them move up.
    markDirty(at, at);
}

void BlockColumn::invalidate()
{
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].sizeFixed) {
            m_entries[i].heights = {QSize(-1, -1), QSize(-1, -1)};
            markDirty(i, i + 1);
        }
    }
}

void BlockColumn::markDirty(qsizetype from, qsizetype to)
{
    m_dirtyFrom = std::min(m_dirtyFrom, from);
    m_dirtyTo = std::max(m_dirtyTo, to);
}

int BlockColumn::heightOf(Entry &entry, int width)
{
    for (const QSize &measure : entry.heights) {
        if (measure.width() == width)
            return measure.height();
    }
    ++m_measured;
    // As a box layout measures an item: its height for the width when it has one, else its size
    // hint, within its own bounds.
    const QWidget *widget = entry.widget;
    const int measured = widget->hasHeightForWidth()
        ? widget->heightForWidth(width)
        : widget->sizeHint().expandedTo(widget->minimumSizeHint()).height();
    const int height = std::clamp(measured, widget->minimumHeight(), widget->maximumHeight());
    // The newer of the two measures stays first.
    entry.heights = {QSize(width, height), entry.heights[0]};
    return height;
}

int BlockColumn::heightForWidth(int width) const
{
    if (m_placedWidth < 0) {
        const qsizetype views = m_entries.size();
        return int(std::min<qint64>(views * qint64(m_lineHeight + m_spacing), QWIDGETSIZE_MAX));
    }
    if (width == m_placedWidth)
        return m_height;
    const qint64 reflowed = qint64(m_height) * m_placedWidth / std::max(width, 1);
    return int(std::min<qint64>(reflowed, QWIDGETSIZE_MAX));
}

int BlockColumn::placeIn(const Host &host, qsizetype from, int width)
{
    const qsizetype end = host.first + host.count;
    int y = from == host.first ? 0 : m_entries[from - 1].widget->geometry().bottom() + 1 + m_spacing;
    for (qsizetype i = from; i < end; ++i) {
        Entry &entry = m_entries[i];
        const QRect frame(0, y, width, heightOf(entry, width));
        // Past the changes, the first view still in its place leaves the rest of the host as it
        // stands.
        if (i >= m_dirtyTo && entry.placed && entry.widget->geometry() == frame)
            return host.widget->height();
        if (entry.widget->geometry() != frame)
            entry.widget->setGeometry(frame);
        if (!entry.placed) {
            entry.placed = true;
            entry.widget->show();
        }
        y = frame.bottom() + 1 + m_spacing;
    }
    return y - m_spacing;
}

int BlockColumn::place(int width)
{
    qsizetype from = std::min(m_dirtyFrom, m_entries.size());
    if (width != m_placedWidth) {
        from = 0;
        m_dirtyTo = m_entries.size();
    } else if (m_dirtyFrom == clean) {
        return m_height;
    }
    qsizetype h = std::max<qsizetype>(0, hostAt(from));
    // Views taken from the end of the host before leave it shorter.
    if (h > 0 && from == m_hosts[h].first)
        --h;
    for (; h < m_hosts.size(); ++h) {
        Host &host = m_hosts[h];
        const qsizetype start = std::max(from, host.first);
        const bool changed = start < std::max(m_dirtyTo, from + 1) || !host.placed;
        const int height = changed ? placeIn(host, start, width) : host.widget->height();
        const int y = h == 0 ? 0 : m_hosts[h - 1].widget->geometry().bottom() + 1 + m_spacing;
        const QRect frame(0, y, width, height);
        // Past the changes, the first host still in its place leaves every later one in place.
        if (!changed && host.widget->geometry() == frame)
            break;
        if (host.widget->geometry() != frame)
            host.widget->setGeometry(frame);
        if (!host.placed) {
            host.placed = true;
            host.widget->show();
        }
    }
    if (h == m_hosts.size())
        m_height = m_hosts.isEmpty() ? 0 : m_hosts.last().widget->geometry().bottom() + 1;
    m_placedWidth = width;
    m_dirtyFrom = clean;
    m_dirtyTo = 0;
    return m_height;
}
