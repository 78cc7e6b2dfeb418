/*
 * Checks which export entries a note's menu offers and that writing an entry gives a file with the
 * right name and some content. The first test varies the note's drawing and pages data; the second
 * takes the three kinds in turn through title() and write() with one note.
 */
#include "core/store/dates.h"
#include "core/store/note.h"
#include "core/transfer/note_export_menu.h"
#include "qstring_printing.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

using Export = NoteExportMenu::Export;

TEST(NoteExportMenu, OffersTheHandwritingPdfOnlyWithInkOrPages)
{
    const struct
    {
        const char *name;
        // An optional that holds empty bytes counts the same as no value. The data is not looked
        // into: the two bytes of an empty page list are enough to offer the handwriting entry.
        std::optional<QByteArray> drawing;
        std::optional<QByteArray> pages;
        QList<Export> exports;
    } cases[] = {
        {"plain note", std::nullopt, std::nullopt, {Export::pdf, Export::markdown}},
        {"empty drawing data", QByteArray(), QByteArray(), {Export::pdf, Export::markdown}},
        {"a drawing", "ink"_ba, std::nullopt, {Export::pdf, Export::handwritingPdf, Export::markdown}},
        {"pages", std::nullopt, "[]"_ba, {Export::pdf, Export::handwritingPdf, Export::markdown}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Note note(u"t"_s, QString(), madeAt, madeAt);
        note.setDrawingData(c.drawing);
        note.setPagesData(c.pages);
        EXPECT_EQ(NoteExportMenu::exports(note), c.exports);
    }
}

TEST(NoteExportMenu, EachEntryWritesItsFile)
{
    Note note(u"장보기"_s, u"- [ ] 우유"_s, Dates::make(2026, 10, 16), madeAt);
    const struct
    {
        Export kind;
        QString title;
        QString file;
    } cases[] = {
        {Export::pdf, u"PDF로 내보내기"_s, u"장보기.pdf"_s},
        {Export::handwritingPdf, u"손글씨 PDF"_s, u"장보기 손글씨.pdf"_s},
        {Export::markdown, u"마크다운(.md) 내보내기"_s, u"장보기.md"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(NoteExportMenu::title(c.kind), c.title);
        QString error;
        // The note has no ink, yet the handwriting kind must still write a file that is not empty.
        const QString path = NoteExportMenu::write(c.kind, note, NoteFontSettings(), &error);
        EXPECT_EQ(QFileInfo(path).fileName(), c.file) << error.toStdString();
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}
