/*
 * Checks a note's starting state, its export and display texts, its optional drawing and pages
 * data, and how edits stamp the update time. Setters report whether they changed anything, and
 * Touchable builds on that: edit makes a single change through a setter, while bind pairs a getter
 * with a setter for reading and writing. Both take the moment of the edit as an argument, so
 * expected stamps are exact and no test waits on a clock.
 */
#include "core/store/note.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

TEST(Note, NewNoteIsOfItsDayAndMadeAtTheMomentGiven)
{
    // The day differs from madeAt, so swapping the last two constructor arguments would fail the
    // checks below.
    const QDateTime day(QDate(2026, 2, 27), QTime(0, 0), QTimeZone::utc());
    const Note note(u"제목"_s, u"본문"_s, day, madeAt);
    EXPECT_EQ(note.date(), day);
    EXPECT_EQ(note.createdAt(), madeAt);
    EXPECT_EQ(note.updatedAt(), madeAt);
    EXPECT_FALSE(note.isPinned());
    EXPECT_FALSE(note.isDaily());
    EXPECT_EQ(note.drawingData(), std::nullopt);
    EXPECT_EQ(note.pagesData(), std::nullopt);
    // Equal arguments still give different uids, so a uid can't be derived from the content and
    // times alone.
    EXPECT_NE(Note(u""_s, u""_s, madeAt, madeAt).uid(), Note(u""_s, u""_s, madeAt, madeAt).uid());
}

TEST(Note, ExportText)
{
    // Only an empty title drops the heading. Two blanks are kept untrimmed: "# " plus the two
    // gives a hash and three spaces.
    const struct
    {
        QString title;
        QString content;
        QString expected;
    } cases[] = {
        {u"회의"_s, u"본문"_s, u"# 회의\n\n본문"_s},
        {u""_s, u"본문"_s, u"본문"_s},
        {u""_s, u""_s, u""_s},
        {u"  "_s, u"본문"_s, u"#   \n\n본문"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(Note(c.title, c.content, madeAt, madeAt).exportText(), c.expected);
    }
}

TEST(Note, DrawingAndPagesNeedAtLeastOneByte)
{
    Note note(u""_s, u""_s, madeAt, madeAt);
    EXPECT_FALSE(note.hasDrawing());
    EXPECT_FALSE(note.hasPages());
    // An empty byte array is a present optional value, yet it must count as no drawing, just as
    // nullopt does.
    note.setDrawingData(QByteArray());
    note.setPagesData(QByteArray());
    EXPECT_FALSE(note.hasDrawing());
    EXPECT_FALSE(note.hasPages());
    EXPECT_TRUE(note.setDrawingData(QByteArray("\x01", 1)));
    // Two bytes are enough: an empty JSON list still counts as having pages.
    EXPECT_TRUE(note.setPagesData(QByteArray("[]")));
    EXPECT_TRUE(note.hasDrawing());
    EXPECT_TRUE(note.hasPages());
    EXPECT_TRUE(note.setDrawingData(std::nullopt));
    EXPECT_FALSE(note.hasDrawing());
}

TEST(Note, TouchableEditStampsOnlyRealChanges)
{
    Note note(u"회의"_s, u"본문"_s, madeAt, madeAt);
    const QDateTime created = note.updatedAt();
    const QDateTime later = created.addSecs(90);
    // Writing the text already held returns false and leaves the stamp alone, although a later
    // time is passed.
    EXPECT_FALSE(Touchable::edit(note, &Note::setContent, u"본문"_s, later));
    EXPECT_EQ(note.updatedAt(), created);
    EXPECT_TRUE(Touchable::edit(note, &Note::setIsPinned, true, later));
    EXPECT_EQ(note.updatedAt(), later);
    EXPECT_TRUE(note.isPinned());
}

TEST(Note, BindingWritesOnlyRealChanges)
{
    const QString composed = u"회의록"_s;
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    // QString compares code units: the three composed syllables become seven in decomposed form.
    // Were they equal, the normalization cases below would prove nothing.
    ASSERT_NE(composed, decomposed);
    const QDateTime day = QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc());
    const QDateTime later = day.addSecs(3600);
    const struct
    {
        const char *name;
        QString text;
        bool written;
    } texts[] = {
        {"the same text", composed, false},
        {"the decomposed form of the same text", decomposed, false},
        {"another text", u"회의"_s, true},
        {"a trailing blank", composed + u' ', true},
    };
    for (const auto &c : texts) {
        SCOPED_TRACE(c.name);
        Note note(composed, composed, day, madeAt);
        // The constructor stamps madeAt; setting day here gives a known value that a refused write
        // must leave in place.
        note.setUpdatedAt(day);
        const auto title = Touchable::bind(note, &Note::title, &Note::setTitle);
        EXPECT_EQ(title.write(c.text, later), c.written);
        // A refused write keeps the stored form too, so the decomposed input must not replace the
        // composed title.
        EXPECT_EQ(note.title(), c.written ? c.text : composed);
        EXPECT_EQ(note.updatedAt(), c.written ? later : day);
        EXPECT_EQ(title.value(), note.title());
    }

    // A stored decomposed text is also no change for its composed form.
    Note stored(decomposed, QString(), day, madeAt);
    stored.setUpdatedAt(day);
    EXPECT_FALSE(Touchable::bind(stored, &Note::title, &Note::setTitle).write(composed, later));
    EXPECT_EQ(stored.title(), decomposed);

    // Dates compare as instants: 09:00 UTC and 18:00 in Seoul are the same moment, so only the
    // shifted second counts as a change.
    const struct
    {
        const char *name;
        QDateTime date;
        bool written;
    } dates[] = {
        {"the same instant", day, false},
        {"the same instant in another zone", day.toTimeZone(QTimeZone("Asia/Seoul")), false},
        {"one second later", day.addSecs(1), true},
    };
    for (const auto &c : dates) {
        SCOPED_TRACE(c.name);
        Note note(QString(), QString(), day, madeAt);
        note.setUpdatedAt(day);
        EXPECT_EQ(Touchable::bind(note, &Note::date, &Note::setDate).write(c.date, later), c.written);
        EXPECT_EQ(note.updatedAt(), c.written ? later : day);
    }
}

TEST(Note, DisplayTitle)
{
    const QDateTime day = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    // The fallbacks apply to an empty title only. A single blank is shown as it is, and a real
    // title wins over the daily form.
    const struct
    {
        QString title;
        bool daily;
        QString shown;
    } cases[] = {
        {u""_s, true, u"2026-03-05 데일리"_s},
        {u""_s, false, u"제목 없음"_s},
        {u" "_s, false, u" "_s},
        {u"회의"_s, true, u"회의"_s},
    };
    for (const auto &c : cases) {
        // Traced by the expected text, since two of the titles are empty and would look alike.
        SCOPED_TRACE(c.shown.toStdString());
        Note note(c.title, QString(), day, madeAt);
        note.setIsDaily(c.daily);
        EXPECT_EQ(note.displayTitle(), c.shown);
    }
}
