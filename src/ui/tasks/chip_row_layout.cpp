/*
 * Keeps the left edge and width of every chip in two lists that run parallel to the smart lists
 * followed by the projects. set() takes new items and has place() lay the row out again only if a
 * label or filter differs; the lookups then read those lists, by binary search for positions and
 * by hash for projects.
 */
#include "ui/tasks/chip_row_layout.h"

#include <algorithm>

ChipRowLayout::ChipRowLayout(Measure measure, int spacing)
    : m_measure(std::move(measure))
    , m_spacing(spacing)
{ }

bool ChipRowLayout::set(
    const QList<TaskSidebarModel::Item> &smart, const QList<TaskSidebarModel::Item> &projects)
{
    const auto sameLabels
        = [](const QList<TaskSidebarModel::Item> &a, const QList<TaskSidebarModel::Item> &b) {
              return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                  [](const TaskSidebarModel::Item &x, const TaskSidebarModel::Item &y) {
                      return x.label == y.label && x.filter == y.filter;
                  });
          };
    // Both comparisons have to come before the members are overwritten below. Sharing is only a
    // shortcut: an unshared list with equal labels and filters does not count as moved either.
    const bool projectsKept = projects.isSharedWith(m_projects);
    const bool moved = !sameLabels(smart, m_smart) || (!projectsKept && !sameLabels(projects, m_projects));
    // Stored even when nothing moved, because the items may differ in fields the comparison leaves
    // out, and item() must hand out the current ones.
    m_smart = smart;
    if (!projectsKept) {
        m_projects = projects;
        m_projectIndex.clear();
        m_projectIndex.reserve(projects.size());
        for (int i = 0; i < projects.size(); ++i)
            m_projectIndex.insert(projects.at(i).filter.projectID, i);
    }
    if (moved)
        place();
    return moved;
}

// Lays the chips out from 0, taking each width from this pass, then from the last one, and only
// then from m_measure. With a spacing of 6 and widths of 40 and 50, the left edges are 0 and 46
// and the total width is 96, with no gap after the last chip.
void ChipRowLayout::place()
{
    QHash<QString, int> measured;
    measured.reserve(count());
    m_left.resize(count());
    m_width.resize(count());
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        const QString &label = item(i).label;
        auto width = measured.constFind(label);
        if (width == measured.cend()) {
            const auto before = m_measured.constFind(label);
            width = measured.insert(label, before != m_measured.cend() ? *before : m_measure(label));
        }
        m_left[i] = x;
        m_width[i] = *width;
        x += *width + m_spacing;
    }
    // Labels no chip shows any more are let go; a renamed project is measured once, anew.
    m_measured = std::move(measured);
}

const TaskSidebarModel::Item &ChipRowLayout::item(int index) const
{
    return index < m_smart.size() ? m_smart.at(index) : m_projects.at(index - m_smart.size());
}

int ChipRowLayout::totalWidth() const
{
    return count() == 0 ? 0 : m_left.last() + m_width.last();
}

int ChipRowLayout::indexAt(int x) const
{
    // The last chip that starts at or before `x`, if `x` is within it.
    const auto after = std::upper_bound(m_left.begin(), m_left.end(), x);
    if (after == m_left.begin())
        return -1;
    const int index = int(after - m_left.begin()) - 1;
    // With chips at 0 to 40 and 46 to 96, x = 42 finds chip 0 but lies past its right edge and
    // gives -1, while x = 46 gives chip 1.
    return x < m_left.at(index) + m_width.at(index) ? index : -1;
}

std::pair<int, int> ChipRowLayout::range(int from, int to) const
{
    if (from >= to)
        return {0, 0};
    // Chips start in order and never overlap, so their right edges are in order too.
    int first = int(std::upper_bound(m_left.begin(), m_left.end(), from) - m_left.begin()) - 1;
    // Starts from the last chip that begins at or before from and skips it if it ends there or
    // earlier. A from left of the row gives -1, which the first test catches before the lists are
    // read. With the chips above, [42, 50) gives {1, 2} and [41, 45), all gap, gives the empty {1,
    // 1}.
    if (first < 0 || m_left.at(first) + m_width.at(first) <= from)
        ++first;
    const int end = int(std::lower_bound(m_left.begin(), m_left.end(), to) - m_left.begin());
    return {first, std::max(first, end)};
}

int ChipRowLayout::indexOf(const TaskFilter &filter) const
{
    if (filter.kind == TaskFilter::Kind::project) {
        const int project = m_projectIndex.value(filter.projectID, -1);
        // Projects follow the smart lists, so with 4 smart lists the project at place 2 is chip 6.
        return project < 0 ? -1 : int(m_smart.size()) + project;
    }
    for (int i = 0; i < m_smart.size(); ++i) {
        if (m_smart.at(i).filter == filter)
            return i;
    }
    return -1;
}
