#pragma once

#include "ui/tasks/task_sidebar_model.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <utility>

// Where the chips of the narrow layout's filter row stand: the smart lists, then the projects, side
// by side with a gap between them. Says which chip a point of the row hits and which chips a
// stretch of it shows, so that the row draws only what is in view, and follows the sidebar model's
// lists by what changed: a list shared with the one last given is not looked at again, and only a
// label not measured before is measured, so a recount of the badges or a new project costs the
// same however many projects the store holds.
class ChipRowLayout
{
public:
    // A chip's width for its label.
    using Measure = std::function<int(const QString &label)>;

    ChipRowLayout(Measure measure, int spacing);

    // Takes the chips' items. Gives whether a chip came, went, moved or changed its label.
    bool set(const QList<TaskSidebarModel::Item> &smart, const QList<TaskSidebarModel::Item> &projects);

    int count() const { return int(m_smart.size() + m_projects.size()); }
    const TaskSidebarModel::Item &item(int index) const;
    // The chip's left edge and width, from the row's left edge.
    int left(int index) const { return m_left.at(index); }
    int width(int index) const { return m_width.at(index); }
    // From the first chip's left edge to the last one's right edge; 0 without chips.
    int totalWidth() const;
    // The chip under `x`; -1 in a gap or beyond the ends.
    int indexAt(int x) const;
    // The chips that reach into [from, to), as first and one past the last.
    std::pair<int, int> range(int from, int to) const;
    // The chip of `filter`; -1 when no chip shows it.
    int indexOf(const TaskFilter &filter) const;

private:
    void place();

    Measure m_measure;
    int m_spacing;
    QList<TaskSidebarModel::Item> m_smart;
    QList<TaskSidebarModel::Item> m_projects;
    QList<int> m_left;
    QList<int> m_width;
    // The widths of the labels shown, measured once each.
    QHash<QString, int> m_measured;
    // By project, its place among the projects.
    QHash<QUuid, int> m_projectIndex;
};
