/*
 * Checks a row of chips built from two lists, smart lists first and projects after them. The
 * layout gets its label widths from a function the fixture hands it, so positions come down to
 * plain arithmetic and the calls can be counted. The tests pass lists to set(), whose result tells
 * whether the row changed, then read positions and look chips up by pixel, by stretch and by
 * filter.
 */
#include "transfer/qstring_printing.h"
#include "ui/tasks/chip_row_layout.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A layout whose chips are ten pixels per character of their label, six apart, counting the
// labels it measures.
class ChipRowLayoutTest : public ::testing::Test
{
protected:
    static TaskSidebarModel::Item smart(const TaskFilter &filter, std::optional<int> count = {})
    {
        TaskSidebarModel::Item item;
        item.filter = filter;
        item.label = TaskSidebarModel::label(filter);
        item.count = count;
        return item;
    }
    // The default id is drawn anew at every call, so two projects with one title still have
    // different filters and indexOf() can tell them apart.
    static TaskSidebarModel::Item project(const QString &title, const QUuid &id = QUuid::createUuid())
    {
        TaskSidebarModel::Item item;
        item.filter = TaskFilter::project(id);
        item.label = title;
        return item;
    }
    // The six smart lists, their counts all `count`.
    static QList<TaskSidebarModel::Item> smartLists(int count = 0)
    {
        QList<TaskSidebarModel::Item> items;
        for (const TaskFilter &filter : TaskSidebarModel::smartLists())
            items.append(smart(filter, count));
        return items;
    }

    int m_measured = 0;
    ChipRowLayout m_layout{[this](const QString &label) {
                               ++m_measured;
                               return int(label.size()) * 10;
                           },
        6};
};

} // namespace

TEST_F(ChipRowLayoutTest, PlacesTheChipsSideBySideAndTellsWhichOneAPointHits)
{
    // "오늘" 20, "7일 이내" 50, "수신함" 30, "기한 지남" 50, "전체" 20, "완료됨" 30, then "여행" 20.
    const QList<TaskSidebarModel::Item> projects{project(u"여행"_s)};
    EXPECT_TRUE(m_layout.set(smartLists(), projects));
    ASSERT_EQ(m_layout.count(), 7);
    QList<int> lefts;
    for (int i = 0; i < m_layout.count(); ++i)
        lefts.append(m_layout.left(i));
    // A left edge is the one before it plus that chip's width and the gap: 0 + 20 + 6 = 26, then
    // 26 + 50 + 6 = 82. The total, 236 + 20 = 256, has no gap after the last chip.
    EXPECT_EQ(lefts, (QList<int>{0, 26, 82, 118, 174, 200, 236}));
    EXPECT_EQ(m_layout.totalWidth(), 256);
    EXPECT_EQ(m_layout.item(6).label, u"여행"_s);

    // A chip owns its left edge but not the pixel after its width: the first covers 0 to 19, the
    // gap 20 to 25 gives -1, and 26 starts the second.
    const struct
    {
        const char *name;
        int x;
        int index;
    } hits[] = {{"before the row", -1, -1}, {"the first chip's left edge", 0, 0}, {"its last pixel", 19, 0},
        {"the gap after it", 20, -1}, {"the gap's last pixel", 25, -1}, {"the second chip", 26, 1},
        {"the last chip", 255, 6}, {"past the row", 256, -1}};
    for (const auto &h : hits) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(m_layout.indexAt(h.x), h.index);
    }

    // Both the stretch and the answer leave out their end: {2, 3} is chip 2 alone, and equal
    // numbers mean no chip. The stretch 20 to 26 stops before pixel 26, so it gives {1, 1}. An
    // empty stretch gives {0, 0} even at 50, inside the second chip.
    const struct
    {
        const char *name;
        int from, to;
        std::pair<int, int> chips;
    } stretches[] = {{"the whole row", 0, 256, {0, 7}}, {"a gap alone", 20, 26, {1, 1}},
        {"the end of one chip and the start of the next", 19, 27, {0, 2}},
        {"from a gap into the next chip", 22, 30, {1, 2}}, {"inside one chip", 90, 100, {2, 3}},
        {"past the row", 300, 400, {7, 7}}, {"an empty stretch", 50, 50, {0, 0}}};
    for (const auto &r : stretches) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m_layout.range(r.from, r.to), r.chips);
    }
}

TEST_F(ChipRowLayoutTest, FollowsTheListsByWhatChangedMeasuringOnlyNewLabels)
{
    QList<TaskSidebarModel::Item> projects;
    for (int i = 0; i < 2000; ++i)
        projects.append(project(u"프로젝트 %1"_s.arg(i)));
    ASSERT_TRUE(m_layout.set(smartLists(), projects));
    EXPECT_EQ(m_measured, 6 + 2000);

    // The cases build on one another, as a changed list becomes the next case's projects. The last
    // one gives project 0 a name as long as its own, so no edge shifts, yet set() must report a
    // change; that name's width is known already, so nothing is measured.
    const struct
    {
        const char *name;
        std::function<void(QList<TaskSidebarModel::Item> &)> change; // to a copy of the projects
        bool moved;
        int measured;
    } cases[] = {
        {"new badge counts, the projects kept", {}, false, 0},
        {"a project's text beside its label", [](auto &p) { p[5].trailing = u"1/2"_s; }, false, 0},
        {"a project added at the end", [](auto &p) { p.append(project(u"새 프로젝트"_s)); }, true, 1},
        {"a project renamed", [](auto &p) { p[7].label = u"이름을 바꾼 프로젝트"_s; }, true, 1},
        {"a project removed", [](auto &p) { p.removeAt(3); }, true, 0},
        {"a project given a name another has", [](auto &p) { p[0].label = p[1].label; }, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_measured = 0;
        QList<TaskSidebarModel::Item> changed = projects;
        if (c.change) {
            c.change(changed);
            projects = changed;
        }
        EXPECT_EQ(m_layout.set(smartLists(3), projects), c.moved);
        EXPECT_EQ(m_measured, c.measured);
        ASSERT_EQ(m_layout.count(), 6 + projects.size());
        // Every chip stands where the widths of those before it put it.
        int left = 0;
        for (int i = 0; i < m_layout.count(); ++i) {
            ASSERT_EQ(m_layout.left(i), left) << i;
            ASSERT_EQ(m_layout.width(i), m_layout.item(i).label.size() * 10) << i;
            left += m_layout.width(i) + 6;
        }
        for (const int i : {0, 1000, int(projects.size()) - 1})
            EXPECT_EQ(m_layout.indexOf(projects.at(i).filter), 6 + i);
    }
    EXPECT_EQ(m_layout.indexOf(TaskFilter::overdue()), 3);
    EXPECT_EQ(m_layout.indexOf(TaskFilter::project(QUuid::createUuid())), -1);
}
