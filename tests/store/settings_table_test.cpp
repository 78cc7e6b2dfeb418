/*
 * Checks the settings table against a Defaults store: keys are unique, defaults are read where
 * nothing is stored, and values come back with the setting's own type from the file or from launch
 * arguments. Tests that walk the table use Settings::forEach with a generic lambda, so the type of
 * a setting's default picks the overload of sample and the branch of otherKind; a setting of a new
 * type needs an overload that fits. Each test gets its own temporary directory and so starts with
 * nothing stored.
 */
#include "core/store/defaults.h"
#include "core/store/settings_table.h"

#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A value of the setting's type that differs from its default.
bool sample(bool fallback)
{
    return !fallback;
}
qint64 sample(qint64 fallback)
{
    // A default of 25 gives 32.
    return fallback + 7;
}
double sample(double fallback)
{
    // A quarter is exact in binary, so 3.0 gives 3.25 and can be compared with plain equality
    // after its trip through text.
    return fallback + 0.25;
}
QString sample(const QString &)
{
    // Quotes and a slash need care in JSON, and the Hangul must survive the encoding of the file.
    return u"값 \"/\" value"_s;
}
QStringList sample(const QStringList &)
{
    return {u"2025-03-07|A|480"_s, u"가"_s};
}
QVariantMap sample(const QVariantMap &)
{
    return {{u"text.A"_s, u"위치"_s}, {u"ink.B"_s, u"0"_s}};
}

// A stored value of another JSON kind than the setting's.
template <class T> QVariant otherKind()
{
    // The text "12" would parse as a number, so a reader that converts stored texts would fail the
    // test that uses this.
    if constexpr (std::is_same_v<T, QString>)
        return 12;
    else
        return u"12"_s;
}

class SettingsTableTest : public ::testing::Test
{
protected:
    // Two Defaults built on this path in one test share a file, which is how a restart is played.
    QString path() const { return m_dir.filePath(u"Brindlewick.json"_s); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(SettingsTableTest, EveryKeyStandsOnceAndOnlyTheBWKeysAreLaunchKeys)
{
    QSet<QString> keys;
    int settings = 0;
    Settings::forEach([&](const auto &setting) {
        const QString key = setting.key;
        SCOPED_TRACE(key.toStdString());
        ++settings;
        EXPECT_FALSE(keys.contains(key)) << "a second type or default for the key";
        keys.insert(key);
        EXPECT_FALSE(key.isEmpty());
        EXPECT_EQ(setting.launch, key.startsWith(u"BW"_s));
    });
    // The set drops repeats, so the sizes agree only if no key came twice.
    EXPECT_EQ(keys.size(), settings);
    for (const char *key : {"appearance", "surfaceTheme", "focusMinutes", "study.madeTasks", "ink.shapeSnap",
             "notePositions", "BWDemo", "BWSnapshotDelay"})
        EXPECT_TRUE(keys.contains(QString::fromLatin1(key))) << key;
}

TEST_F(SettingsTableTest, AFreshStoreReadsTheDefaults)
{
    const Defaults defaults(path());
    Settings::forEach([&](const auto &setting) {
        SCOPED_TRACE(QString(setting.key).toStdString());
        EXPECT_EQ(defaults.value(setting), setting.fallback);
        EXPECT_FALSE(defaults.stored(setting).has_value());
    });
    // The loop compares the table with itself; these literals catch a default changed by mistake.
    EXPECT_EQ(defaults.value(Settings::showMenuBarExtra), true);
    EXPECT_EQ(defaults.value(Settings::focusMinutes), 25);
    EXPECT_EQ(defaults.value(Settings::noteFontSize), 1);
    EXPECT_EQ(defaults.value(Settings::firstWeekday), 1);
    EXPECT_EQ(defaults.value(Settings::briefingMinute), 30);
    EXPECT_EQ(defaults.value(Settings::bwSnapshotDelay), 3.0);
}

TEST_F(SettingsTableTest, EverySettingReadsBackTypedAfterARestart)
{
    {
        // The inner scope destroys the first store, so what the second one reads must come from
        // the file.
        Defaults defaults(path());
        Settings::forEach([&](const auto &setting) { defaults.set(setting, sample(setting.fallback)); });
    }
    const Defaults restarted(path());
    Settings::forEach([&](const auto &setting) {
        SCOPED_TRACE(QString(setting.key).toStdString());
        const auto expected = sample(setting.fallback);
        EXPECT_EQ(restarted.stored(setting), std::optional(expected));
        EXPECT_EQ(restarted.value(setting), expected);
    });
}

TEST_F(SettingsTableTest, AValueOfAnotherKindReadsAsTheDefaultAndStaysStored)
{
    Defaults defaults(path());
    Settings::forEach([&](const auto &setting) {
        using T = std::decay_t<decltype(setting.fallback)>;
        SCOPED_TRACE(QString(setting.key).toStdString());
        // Writing by the bare key goes round the typed set, which would not take a value of
        // another kind.
        defaults.setValue(setting.key, otherKind<T>());
        EXPECT_EQ(defaults.value(setting), setting.fallback);
        EXPECT_FALSE(defaults.stored(setting).has_value());
        EXPECT_TRUE(defaults.contains(setting.key));
    });
    // The list itself is the right kind; the single number in it makes the whole list unreadable.
    defaults.setValue(Settings::studyMadeTasks.key, QVariantList{u"a"_s, 1});
    EXPECT_EQ(defaults.stored(Settings::studyMadeTasks), std::nullopt) << "a list of texts only";
}

TEST_F(SettingsTableTest, LaunchArgumentsReadAsTheSettingsType)
{
    // Arguments come in pairs, a dash with the key and then a text. Here "50" does become the
    // number 50, unlike a text of the wrong kind in the file.
    const Defaults defaults(path(),
        {u"-BWDemo"_s, u"YES"_s, u"-BWTab"_s, u"notes"_s, u"-BWSeedPosition"_s, u"0.5"_s, u"-focusMinutes"_s,
            u"50"_s, u"-BWPalette"_s, u"maybe"_s});
    EXPECT_EQ(defaults.value(Settings::bwDemo), true);
    EXPECT_EQ(defaults.value(Settings::bwTab), u"notes"_s);
    EXPECT_EQ(defaults.value(Settings::bwSeedPosition), 0.5);
    EXPECT_EQ(defaults.value(Settings::focusMinutes), 50);
    EXPECT_EQ(defaults.stored(Settings::bwPalette), std::nullopt) << "not a boolean";
}

TEST_F(SettingsTableTest, SettingAnnouncesTheKeyOnARealChangeOnly)
{
    Defaults defaults(path());
    QStringList changed;
    QObject::connect(&defaults, &Defaults::changed, &defaults, [&](const QString &key) { changed << key; });
    defaults.set(Settings::accentChoice, 3);
    defaults.set(Settings::accentChoice, 3);
    defaults.set(Settings::focusQueue, QStringList{u"A"_s});
    defaults.set(Settings::focusQueue, QStringList{u"A"_s});
    EXPECT_EQ(changed, (QStringList{u"accentChoice"_s, u"focusQueue"_s}));
}
