/*
 * Saves lists of numbers under string keys in one map of a settings store, then checks both what
 * load() gives back and what the store holds. Each test works on a settings file of its own in a
 * temporary directory. stored() goes past load() to the raw map, so that a test can see value
 * types and the number of entries.
 */
#include "core/notes/note_position.h"
#include "core/store/defaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class NotePositionTest : public ::testing::Test
{
protected:
    // Must stay above defaults: members are made in this order, and defaults takes its path from
    // dir.
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(u"settings.json"_s)};

    QVariantMap stored() const { return defaults.value(Settings::notePositions.key).toMap(); }
};

TEST_F(NotePositionTest, SavesAndLoads)
{
    NotePosition::save(defaults, u"text.A"_s, {120.0});
    NotePosition::save(defaults, u"ink.A"_s, {1.5, -2.0, 0.75});
    EXPECT_EQ(NotePosition::load(defaults, u"text.A"_s), QList<double>{120.0});
    EXPECT_EQ(NotePosition::load(defaults, u"ink.A"_s), (QList<double>{1.5, -2.0, 0.75}));
    EXPECT_EQ(NotePosition::load(defaults, u"text.B"_s), std::nullopt);

    Defaults reopened(dir.filePath(u"settings.json"_s));
    // The second store is opened before this call, and must find the list all the same.
    defaults.sync();
    EXPECT_EQ(NotePosition::load(reopened, u"text.A"_s), QList<double>{120.0});
}

TEST_F(NotePositionTest, SameListIsNotWrittenAgain)
{
    // Stored as a whole number: a rewrite would store it as a double.
    defaults.setValue(Settings::notePositions.key, QVariantMap{{u"text.A"_s, QVariantList{120}}});
    NotePosition::save(defaults, u"text.A"_s, {120.0});
    EXPECT_EQ(stored().value(u"text.A"_s).toList().first().typeId(), QMetaType::Int);
    NotePosition::save(defaults, u"text.A"_s, {121.0});
    EXPECT_EQ(stored().value(u"text.A"_s).toList(), QVariantList{121.0});
}

TEST_F(NotePositionTest, KeepsAtMostFourHundredEntries)
{
    QVariantMap full;
    for (int i = 0; i < NotePosition::maxEntries; ++i)
        full.insert(u"text.%1"_s.arg(i, 3, 10, QChar(u'0')), QVariantList{double(i)});
    // Three-digit padding makes the map's key order the number order, so text.000 is the first
    // key, the one that has to make room for text.new.
    defaults.setValue(Settings::notePositions.key, full);

    NotePosition::save(defaults, u"text.new"_s, {5.0});
    EXPECT_EQ(stored().size(), NotePosition::maxEntries);
    EXPECT_EQ(NotePosition::load(defaults, u"text.new"_s), QList<double>{5.0});
    EXPECT_FALSE(stored().contains(u"text.000"_s));

    // Updating a key that is there drops nothing.
    NotePosition::save(defaults, u"text.001"_s, {9.0});
    EXPECT_EQ(stored().size(), NotePosition::maxEntries);
}

TEST_F(NotePositionTest, ForeignShapeCountsAsEmpty)
{
    // One wrong entry spoils the whole map: the "x" in text.B's list makes text.A unreadable too.
    // The next save keeps nothing of such a value, so text.C then stands alone.
    const QVariant shapes[] = {
        QVariantMap{{u"text.A"_s, QVariantList{1.0}}, {u"text.B"_s, QVariantList{1.0, u"x"_s}}},
        QVariantMap{{u"text.A"_s, 3.0}},
        QVariant(u"positions"_s),
    };
    for (const QVariant &shape : shapes) {
        SCOPED_TRACE(shape.toString().toStdString());
        defaults.setValue(Settings::notePositions.key, shape);
        EXPECT_EQ(NotePosition::load(defaults, u"text.A"_s), std::nullopt);
        NotePosition::save(defaults, u"text.C"_s, {2.0});
        EXPECT_EQ(stored(), (QVariantMap{{u"text.C"_s, QVariantList{2.0}}}));
    }
}
