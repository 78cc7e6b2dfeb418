#include "core/store/note.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Note, NewNoteCarriesTheCurrentTime)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const Note note(u"제목"_s, u"본문"_s);
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_GE(note.date(), before);
    EXPECT_LE(note.date(), after);
    EXPECT_GE(note.createdAt(), before);
    EXPECT_LE(note.updatedAt(), after);
    EXPECT_FALSE(note.isPinned());
    EXPECT_FALSE(note.isDaily());
    EXPECT_EQ(note.drawingData(), std::nullopt);
    EXPECT_EQ(note.pagesData(), std::nullopt);
    EXPECT_NE(Note(u""_s, u""_s).uid(), Note(u""_s, u""_s).uid());
}

TEST(Note, ExportText)
{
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
        EXPECT_EQ(Note(c.title, c.content).exportText(), c.expected);
    }
}

TEST(Note, DrawingAndPagesNeedAtLeastOneByte)
{
    Note note(u""_s, u""_s);
    EXPECT_FALSE(note.hasDrawing());
    EXPECT_FALSE(note.hasPages());
    note.setDrawingData(QByteArray());
    note.setPagesData(QByteArray());
    EXPECT_FALSE(note.hasDrawing());
    EXPECT_FALSE(note.hasPages());
    EXPECT_TRUE(note.setDrawingData(QByteArray("\x01", 1)));
    EXPECT_TRUE(note.setPagesData(QByteArray("[]")));
    EXPECT_TRUE(note.hasDrawing());
    EXPECT_TRUE(note.hasPages());
    EXPECT_TRUE(note.setDrawingData(std::nullopt));
    EXPECT_FALSE(note.hasDrawing());
}

TEST(Note, TouchableEditStampsOnlyRealChanges)
{
    Note note(u"회의"_s, u"본문"_s);
    const QDateTime created = note.updatedAt();
    const QDateTime later = created.addSecs(90);
    EXPECT_FALSE(Touchable::edit(note, &Note::setContent, u"본문"_s, later));
    EXPECT_EQ(note.updatedAt(), created);
    EXPECT_TRUE(Touchable::edit(note, &Note::setIsPinned, true, later));
    EXPECT_EQ(note.updatedAt(), later);
    EXPECT_TRUE(note.isPinned());
}
