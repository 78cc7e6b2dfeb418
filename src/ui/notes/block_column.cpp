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

BlockColumn::BlockColumn(QWidget *owner, MakeAt makeAt, Guess guess)
    : m_owner(owner)
    , m_makeAt(std::move(makeAt))
    , m_guess(std::move(guess))
{ }

void BlockColumn::setMetrics(int spacing, int lineHeight)
{
    m_lineHeight = lineHeight;
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    m_changed = true;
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
        if (m_entries[i].widget)
            m_entries[i].widget->setParent(moved.widget);
        m_entries[i].placed = false;
    }
    m_hosts.insert(host + 1, moved);
}

void BlockColumn::insert(qsizetype at, qsizetype count, const Make &make)
{
    if (count > 0)
        add(at, count, &make);
}

void BlockColumn::insert(qsizetype at, qsizetype count)
{
    if (count > 0)
        add(at, count, nullptr);
}

void BlockColumn::add(qsizetype at, qsizetype count, const Make *make)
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
    for (qsizetype i = 0; make && i < count; ++i) {
        const View view = (*make)(hosts[std::min(i / hostSize, hosts.size() - 1)]);
        m_entries[at + i].widget = view.widget;
        m_entries[at + i].sizeFixed = view.sizeFixed;
    }
    m_changed = true;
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
            if (QWidget *view = m_entries[i].widget) {
                view->hide();
                view->deleteLater();
            }
        }
        host.count -= std::max<qsizetype>(0, to - from);
        host.first = first;
        ++h;
    }
    m_entries.remove(at, count);
    m_changed = true;
}

void BlockColumn::invalidate()
{
    for (Entry &entry : m_entries) {
        if (!entry.sizeFixed) {
            entry.stale = true;
            m_changed = true;
        }
    }
}

int BlockColumn::knownHeight(qsizetype at, int width)
{
    Entry &entry = m_entries[at];
    for (const QSize &measure : entry.heights) {
        if (measure.width() == width)
            return measure.height();
    }
    if (entry.guess.width() != width)
        entry.guess = QSize(width, std::max(0, m_guess(at, width)));
    return entry.guess.height();
}

bool BlockColumn::measure(qsizetype at, int width, int known)
{
    Entry &entry = m_entries[at];
    Host &host = m_hosts[hostAt(at)];
    if (!entry.widget) {
        const View view = m_makeAt(at, host.widget);
        entry.widget = view.widget;
        entry.sizeFixed = view.sizeFixed;
    }
    // A view that changes in place (a table) knows its height only once it is laid out at the
    // width: it is shown where it is, and the layout requests of its parts, which would come from
    // the event loop, are run now.
    if (!entry.sizeFixed && !entry.placed) {
        if (!host.placed) {
            host.placed = true;
            host.widget->show();
        }
        entry.widget->setGeometry(0, entry.widget->y(), width, std::max(entry.widget->height(), 1));
        entry.placed = true;
        entry.widget->show();
        for (QWidget *part : entry.widget->findChildren<QWidget *>())
            QCoreApplication::sendPostedEvents(part, QEvent::LayoutRequest);
    }
    const bool measured = std::any_of(entry.heights.cbegin(), entry.heights.cend(),
        [width](const QSize &measure) { return measure.width() == width; });
    if (measured && !entry.stale)
        return false;
    entry.stale = false;
    ++m_measured;
    // As a box layout measures an item: its height for the width when it has one, else its size
    // hint, within its own bounds.
    const QWidget *widget = entry.widget;
    const int hinted = widget->hasHeightForWidth()
        ? widget->heightForWidth(width)
        : widget->sizeHint().expandedTo(widget->minimumSizeHint()).height();
    const int height = std::clamp(hinted, widget->minimumHeight(), widget->maximumHeight());
    // The newer of the two measures stays first; a measure again at a width replaces the old one.
    if (entry.heights[0].width() == width)
        entry.heights[0] = QSize(width, height);
    else
        entry.heights = {QSize(width, height), entry.heights[0]};
    return height != known;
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

int BlockColumn::stack(int width, QList<int> &tops)
{
    tops.resize(m_entries.size());
    qint64 y = 0;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        tops[i] = int(std::min<qint64>(y, QWIDGETSIZE_MAX));
        y += knownHeight(i, width) + m_spacing;
    }
    return int(std::min<qint64>(m_entries.isEmpty() ? 0 : y - m_spacing, QWIDGETSIZE_MAX));
}

int BlockColumn::placeIn(Host &host, const QList<int> &tops, int from, int to)
{
    const int width = m_placedWidth;
    const int hostTop = tops[host.first];
    int bottom = 0;
    for (qsizetype i = host.first; i < host.first + host.count; ++i) {
        Entry &entry = m_entries[i];
        const int height = knownHeight(i, width);
        const bool near = tops[i] < to && tops[i] + height > from;
        const QRect frame(0, tops[i] - hostTop, width, height);
        // Views shown before keep their places, so that none stands where another one now is.
        if (entry.widget && (near || entry.placed) && entry.widget->geometry() != frame)
            entry.widget->setGeometry(frame);
        if (near && entry.widget && !entry.placed) {
            entry.placed = true;
            entry.widget->show();
        }
        entry.top = tops[i];
        entry.height = height;
        bottom = frame.bottom() + 1;
    }
    return bottom;
}

int BlockColumn::place(int width, int top, int bottom)
{
    m_shift = 0;
    const int span = std::max(0, bottom - top);
    // A scroll within the part made for the last placing costs nothing until less than half an
    // area's height of it is left beyond the area, so that what a scroll of a page brings in was
    // measured before it comes and keeps its place.
    if (!m_changed && width == m_placedWidth && top - span / 2 >= m_readyTop
        && bottom + span / 2 <= m_readyBottom)
        return m_height;
    // What the area showed first, to keep where it stood: the end when the area reached it, else
    // the first view it showed; nothing when it stands at the top.
    const bool keepEnd = m_placedWidth >= 0 && top > 0 && bottom >= m_height;
    qsizetype anchor = -1;
    for (qsizetype i = 0; top > 0 && !keepEnd && i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        if (entry.top >= 0 && entry.top + entry.height > top) {
            anchor = i;
            break;
        }
    }
    const int anchorTop = anchor >= 0 ? m_entries[anchor].top : 0;
    // The views in the area and within one area's height of it are measured; each measure moves
    // the views after it, and may move the area with the view it keeps, so this goes on until the
    // views there stand measured.
    QList<int> tops;
    int height = 0;
    int from = 0;
    int to = 0;
    for (bool changed = true; changed;) {
        height = stack(width, tops);
        // The area goes as far as what it keeps moved; where it cannot, the next placing covers
        // what it shows instead.
        if (keepEnd)
            m_shift = height - m_height;
        else if (anchor >= 0)
            m_shift = tops[anchor] - anchorTop;
        const int shownTop = top + m_shift;
        from = shownTop - span;
        to = shownTop + 2 * span;
        changed = false;
        const auto first = std::upper_bound(tops.cbegin(), tops.cend(), from);
        for (qsizetype i = std::max<qsizetype>(0, first - tops.cbegin() - 1);
             span > 0 && i < m_entries.size() && tops[i] < to; ++i) {
            const int known = knownHeight(i, width);
            if (tops[i] + known > from)
                changed = measure(i, width, known) || changed;
        }
    }
    m_placedWidth = width;
    for (Host &host : m_hosts) {
        const QRect frame(0, tops[host.first], width, placeIn(host, tops, from, to));
        if (host.widget->geometry() != frame)
            host.widget->setGeometry(frame);
        if (!host.placed) {
            host.placed = true;
            host.widget->show();
        }
    }
    for (const Host &vacant : std::as_const(m_vacant)) {
        vacant.widget->hide();
        vacant.widget->deleteLater();
    }
    m_vacant.clear();
    m_height = height;
    m_readyTop = from;
    m_readyBottom = to;
    m_changed = false;
    return m_height;
}
