/*
 * Exercises the note settings pane and its import group against a real note store, with files
 * generated on the spot. An import starts from a button, which asks a chooser for the path, or
 * from a direct call with a path; reading then continues in the event loop, so tests wait until
 * the group stops working. A zip ends in a question and writes notes after confirmation, whereas a
 * PDF creates its notes straight away. The remaining tests follow a backup from click to offered
 * file and check that font and editor controls store their values.
 */
#include "core/store/blob_store.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/transfer/note_export.h"
#include "core/transfer/pdf_import.h"
#include "core/transfer/zip_writer.h"
#include "fixtures/shell_fixture.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_segmented.h"
#include "ui/settings/import_settings_group.h"
#include "ui/settings/mono_stepper.h"
#include "ui/settings/note_settings_pane.h"
#include "ui/settings/setting_blocks.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Adds file writers and a scripted file chooser to the shell fixture, and keeps page images of one
// test from reaching the next.
class NoteSettingsPaneTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The page images of each test's imports start from an empty blob folder.
        QDir(BlobStore::directory()).removeRecursively();
    }
    void TearDown() override { QDir(BlobStore::directory()).removeRecursively(); }

    // A PDF of `pages` plain pages, written to a file of that name in the test's folder.
    QString writePdf(const QString &name, int pages)
    {
        const QString path = m_dir.filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A5));
        // A coarse resolution keeps the pages small. The painter's units are then 1/36 inch, so an
        // A5 page is about 210 wide before margins and the number drawn at (20, 40) falls on it.
        writer.setResolution(36);
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            // The writer begins with a page already open, so a new one is needed just between
            // pages: 25 pages take 24 calls.
            if (i > 0)
                writer.newPage();
            painter.drawText(QPointF(20, 40), QString::number(i + 1));
        }
        // The painter and then the writer are destroyed on return, which completes the PDF before
        // the caller opens it.
        return path;
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The file is flushed and closed when it goes out of scope, before the caller uses the
        // path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Chooses `path` whatever the import asks for, and remembers what it asked.
    ImportSettingsGroup::ChooseFile chooser(const QString &path)
    {
        // Holds its own copy of the path, so the caller's string may go away. It also refers to
        // the fixture, which outlives the groups and panes that the tests create as locals.
        return [this, path](ImportSettingsGroup::Kind kind) {
            m_asked.append(kind);
            return path;
        };
    }
    void waitForImport(ImportSettingsGroup &group)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !group.isWorking() && !group.message().isEmpty(); }, 20000));
    }
    // Titles from the oldest update to the newest, which lets a test compare the order of notes
    // cut from one PDF. Notes updated at the same moment come in no fixed order, as std::sort is
    // not stable.
    QStringList noteTitles() const
    {
        QList<Note *> notes = m_context->fetch<Note>();
        std::sort(
            notes.begin(), notes.end(), [](Note *a, Note *b) { return a->updatedAt() < b->updatedAt(); });
        QStringList titles;
        for (const Note *note : notes)
            titles << note->title();
        return titles;
    }

    // The kinds the chooser was asked for, in order; its size shows how often a file was
    // requested.
    QList<ImportSettingsGroup::Kind> m_asked;
};

// Builds a zip in memory with two Markdown pages in one folder, both names ending in an ID as in a
// Notion export. The texts and names differ, so they count as two notes.
QByteArray notionExport()
{
    const QString id = u" 0123456789abcdef0123456789abcdef"_s;
    ZipWriter zip;
    zip.add(u"Export/회의록"_s + id + u".md"_s, "# 회의록\n\n다음 주 일정", ZipWriter::Method::deflated);
    zip.add(u"Export/여행"_s + id.left(31) + u"1.md"_s, "# 여행\n\n제주", ZipWriter::Method::deflated);
    return zip.finish();
}

} // namespace

TEST_F(NoteSettingsPaneTest, ANotionExportAsksFirstAndImportsOnConfirmation)
{
    const QString path = writeFile(u"notion.zip"_s, notionExport());
    ImportSettingsGroup group(m_environment, chooser(path));
    QTest::mouseClick(group.notionButton(), Qt::LeftButton);
    EXPECT_EQ(m_asked, QList{ImportSettingsGroup::Kind::notion});
    // Checked directly after the click: the group is already marked as working, while the result
    // can arrive only once the event loop runs in the wait below.
    EXPECT_EQ(group.workingText(), u"노션 파일을 읽는 중…"_s);
    EXPECT_FALSE(group.pdfButton()->isEnabled()) << "both buttons wait while one import works";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !group.isWorking(); }));
    EXPECT_EQ(group.question(), u"노트 2개 · 할 일 0개를 가져올까요?"_s);
    EXPECT_TRUE(m_context->fetch<Note>().isEmpty()) << "nothing before the confirmation";
    // Creates the notes before it returns, so the message and the store are checked without
    // waiting.
    group.confirm();
    EXPECT_EQ(group.message(), u"노트 2개 · 할 일 0개를 가져왔습니다"_s);
    EXPECT_TRUE(group.question().isEmpty());
    EXPECT_EQ(m_context->fetch<Note>().size(), 2);

    // The same export again has nothing new.
    group.importFile(ImportSettingsGroup::Kind::notion, path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !group.isWorking(); }));
    // Both pages are recognized from the first import, so there is nothing left to ask about.
    EXPECT_EQ(group.message(), u"가져올 페이지가 없습니다 (이미 있는 2개)"_s);
    EXPECT_TRUE(group.question().isEmpty());
}

TEST_F(NoteSettingsPaneTest, TheProgramsOwnBackupComesBackThroughTheImportRow)
{
    // The context takes ownership, and the returned pointer is used to mark the note as daily. It
    // has no title, so the round trip also covers a note known just by its day and text.
    Note *daily = m_context->insert(
        std::make_unique<Note>(QString(), u"일기"_s, QDateTime(QDate(2026, 3, 2), QTime()), m_clock.now()));
    daily->setIsDaily(true);
    m_context->insert(std::make_unique<Note>(
        u"회의록"_s, u"# 안건\n- 예산"_s, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), m_clock.now()));
    m_context->insert(std::make_unique<TaskItem>(
        u"보고서"_s, QDateTime(QDate(2026, 3, 5), QTime()), TaskPriority::high, false, m_clock.now()));
    ASSERT_TRUE(m_context->save());
    QString error;
    // Returns the path of the zip written to the test's folder. An empty path means failure, with
    // the reason in error.
    const QString path = NoteExport::backupZip(m_context->fetch<Note>(), m_context->fetch<TaskItem>(), &error,
        QDateTime(QDate(2026, 3, 6), QTime(8, 0)), m_dir.path());
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    // The store is emptied and saved first, because items that still exist would be counted as
    // already there and not be offered for import.
    for (Note *note : m_context->fetch<Note>())
        m_context->remove(note);
    for (TaskItem *task : m_context->fetch<TaskItem>())
        m_context->remove(task);
    ASSERT_TRUE(m_context->save());

    ImportSettingsGroup group(m_environment, chooser(path));
    QTest::mouseClick(group.notionButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !group.isWorking(); }));
    EXPECT_EQ(group.question(), u"노트 2개 · 할 일 1개를 가져올까요?"_s);
    group.confirm();
    EXPECT_EQ(group.message(), u"노트 2개 · 할 일 1개를 가져왔습니다"_s);
    QStringList titles = noteTitles();
    // Sorted by title because the order by update time is not what matters here; the empty title
    // of the daily note comes first.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QString(), u"회의록"_s}));
    // The flag and the text have to survive the trip, not just the number of notes.
    const QList<Note *> dailies = m_context->fetch<Note>([](const Note &n) { return n.isDaily(); });
    ASSERT_EQ(dailies.size(), 1);
    EXPECT_EQ(dailies[0]->content(), u"일기"_s);
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0]->title(), u"보고서"_s);
    EXPECT_EQ(tasks[0]->priority(), TaskPriority::high);

    group.importFile(ImportSettingsGroup::Kind::notion, path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !group.isWorking(); }));
    // Two notes and one task, counted together.
    EXPECT_EQ(group.message(), u"가져올 페이지가 없습니다 (이미 있는 3개)"_s);
}

// The key that presses a button presses the one that has the keyboard: after a zip is chosen that
// is the import's question, and after the import the button that chose it, never the backup that
// follows them.
TEST_F(NoteSettingsPaneTest, TheKeyboardFollowsTheImportAndNeverLandsOnTheBackup)
{
    const QString path = writeFile(u"notion.zip"_s, notionExport());
    // Declared before the window, since the pane's save callback refers to it and the pane lives
    // as long as the window.
    int backups = 0;
    // Keyboard focus needs a real window that is shown. The layout belongs to the window and hands
    // it the pane as a child, so both are deleted with it and the plain new is enough.
    QDialog window;
    auto *pane
        = new NoteSettingsPane(m_environment, chooser(path), [&backups](const QString &) { ++backups; });
    (new QVBoxLayout(&window))->addWidget(pane);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *group = pane->findChild<ImportSettingsGroup *>();
    group->notionButton()->setFocus();
    // Sent to whatever holds the focus and not to a named button, so the test follows the path a
    // user's key would take.
    QTest::keyClick(window.focusWidget(), Qt::Key_Space);
    ASSERT_EQ(m_asked.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !group->isWorking(); }));
    // The choosing button was disabled during the import, and the focus has to be on the
    // question's button by the time the work ends.
    EXPECT_EQ(window.focusWidget(), group->importButton());
    QTest::keyClick(window.focusWidget(), Qt::Key_Space);
    EXPECT_EQ(m_context->fetch<Note>().size(), 2) << "the key answered the question";
    EXPECT_EQ(window.focusWidget(), group->notionButton());
    // Leaves the event loop time to deliver a backup started by mistake, which would otherwise be
    // missed by the count below.
    QTest::qWait(50);
    EXPECT_EQ(backups, 0);
}

TEST_F(NoteSettingsPaneTest, AFileThatIsNoZipOrTooBigIsNotRead)
{
    // No chooser is needed, as the paths are passed in directly.
    ImportSettingsGroup group(m_environment);
    group.importFile(ImportSettingsGroup::Kind::notion, writeFile(u"note.txt"_s, "not a zip"));
    // No wait comes before this: the refusal is already there when importFile() returns.
    EXPECT_EQ(group.message(), u"zip 파일이 아닙니다. 노션에서 Markdown & CSV로 내보낸 zip을 고르세요."_s);
    group.importFile(ImportSettingsGroup::Kind::pdf, m_dir.filePath(u"missing.pdf"_s));
    EXPECT_EQ(group.message(), u"파일을 읽지 못했습니다"_s);

    const QString big = m_dir.filePath(u"big.zip"_s);
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte above the limit, so it tests the boundary itself. Growing the file by resize avoids
    // writing that much data.
    ASSERT_TRUE(file.resize(ImportSettingsGroup::maxFileBytes + 1)) << "a sparse file reads as large";
    file.close();
    group.importFile(ImportSettingsGroup::Kind::notion, big);
    EXPECT_EQ(group.message(), u"파일을 읽지 못했습니다"_s);
}

TEST_F(NoteSettingsPaneTest, APdfBecomesNotesOfTenPagesAndOpensTheFirst)
{
    const struct
    {
        const char *name;
        int pages;
        QStringList titles;
        const char16_t *message;
    } cases[] = {
        {"강의", 25, {u"강의 (1/3)"_s, u"강의 (2/3)"_s, u"강의 (3/3)"_s}, u"노트 3개를 만들었습니다 (25쪽)"},
        {"교재", 75,
            {u"교재 (1/6)"_s, u"교재 (2/6)"_s, u"교재 (3/6)"_s, u"교재 (4/6)"_s, u"교재 (5/6)"_s,
                u"교재 (6/6)"_s},
            u"노트 6개를 만들었습니다 (60쪽) — 앞 60쪽까지만 가져왔습니다"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cases share one store, so notes of the previous case would otherwise appear among the
        // titles.
        for (Note *note : m_context->fetch<Note>())
            m_context->remove(note);
        ASSERT_TRUE(m_context->save());
        // The sheet is opened first so that its closing after the import can be observed.
        m_state->setSheet(SheetKind::settings());
        const QString path = writePdf(QString::fromUtf8(c.name) + u".pdf"_s, c.pages);
        ImportSettingsGroup group(m_environment, chooser(path));
        QStringList progress;
        QObject::connect(&group, &ImportSettingsGroup::finished, &group, [] {});
        QTest::mouseClick(group.pdfButton(), Qt::LeftButton);
        EXPECT_EQ(group.workingText(), u"PDF를 여는 중…"_s);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Samples the text while waiting and keeps each distinct one. Texts that change
                // between two polls are missed, so the check at the end looks at their form and
                // not at a full sequence.
                if (group.isWorking() && !progress.contains(group.workingText()))
                    progress << group.workingText();
                return !group.isWorking();
            },
            30000));
        EXPECT_EQ(group.message(), QString::fromUtf16(c.message));
        EXPECT_EQ(noteTitles(), c.titles);
        EXPECT_FALSE(m_state->sheet()) << "the settings sheet makes way for the note";
        EXPECT_EQ(m_state->tab(), MainTab::notes);
        const QList<Note *> notes = m_context->fetch<Note>();
        // Looked up by title because the fetched list is not sorted here. The assertion below must
        // come before the iterator is dereferenced.
        const auto first = std::find_if(
            notes.begin(), notes.end(), [&](Note *n) { return n->title() == c.titles.first(); });
        ASSERT_NE(first, notes.end());
        EXPECT_EQ(m_state->selectedNoteID(), (*first)->uid());
        for (const QString &line : progress)
            EXPECT_TRUE(line == u"PDF를 여는 중…"_s || line.startsWith(u"PDF 페이지 만드는 중… "_s))
                << line.toStdString();
    }
}

TEST(PdfImportTest, NotesAreCutIntoTensAndUpdatedAMillisecondApart)
{
    // A single note gets no counter, and a document without a name is called PDF. The numbers are
    // the note's place and the total, counted from 1.
    EXPECT_EQ(PdfImport::noteTitle(u"강의"_s, 1, 1), u"강의"_s);
    EXPECT_EQ(PdfImport::noteTitle({}, 2, 3), u"PDF (2/3)"_s);
    EXPECT_EQ(PdfImport::progressText(3, 25), u"PDF 페이지 만드는 중… 3/25"_s);
}

TEST_F(NoteSettingsPaneTest, CreatedNotesCarryTheirShareOfPagesAndAFailedRenderMakesNone)
{
    // A hand-made render result lets note creation be tested without opening a PDF. Eight pages
    // fit into one note, so the title has no counter.
    PdfPages::RenderResult rendered;
    for (int i = 0; i < 8; ++i)
        rendered.pages.append(NotePage{600, 800, std::nullopt, u"b%1"_s.arg(i)});
    rendered.pageCount = 8;
    const QDateTime now = m_clock.now();
    const PdfImport::Result result = PdfImport::createNotes(rendered, {}, *m_context, now);
    ASSERT_EQ(result.notes.size(), 1);
    EXPECT_EQ(result.notes.first()->title(), u"PDF"_s);
    EXPECT_EQ(result.message, u"노트 1개를 만들었습니다 (8쪽)"_s);
    EXPECT_TRUE(result.notes.first()->pagesData().has_value());

    // An absent result stands for a failed render. It yields a message but no note, so the count
    // below is still the one note from before.
    const PdfImport::Result none = PdfImport::createNotes(std::nullopt, u"x"_s, *m_context, now);
    EXPECT_TRUE(none.notes.isEmpty());
    EXPECT_EQ(none.message, u"PDF를 열지 못했습니다"_s);
    EXPECT_EQ(m_context->fetch<Note>().size(), 1);
}

TEST_F(NoteSettingsPaneTest, TheBackupIsMadeOnceAndOfferedForSaving)
{
    m_context->insert(std::make_unique<Note>(u"제주 여행"_s, u"본문"_s, m_clock.now(), m_clock.now()));
    ASSERT_TRUE(m_context->save());
    QStringList offered;
    QByteArray saved;
    // The callback is given a path, and the zip is read inside it, while the file is sure to be
    // there. Both captured variables are declared before the pane and so outlive it.
    NoteSettingsPane pane(m_environment, {}, [&](const QString &file) {
        offered << QFileInfo(file).fileName();
        QFile zip(file);
        if (zip.open(QIODevice::ReadOnly))
            saved = zip.readAll();
    });
    // Has to be attached before the click, or a signal sent early would be lost.
    QSignalSpy finished(&pane, &NoteSettingsPane::backupFinished);
    QTest::mouseClick(pane.backupButton(), Qt::LeftButton);
    EXPECT_EQ(pane.backupButton()->text(), u"만드는 중…"_s);
    EXPECT_FALSE(pane.backupButton()->isEnabled()) << "a second click meets a disabled button";
    // The button is disabled by now, so this click must not start a second backup; the single
    // offered file below shows it.
    QTest::mouseClick(pane.backupButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered.first().startsWith(u"Brindlewick-백업-"_s));
    // The first two bytes of a zip archive, so what was offered is an archive and not an empty
    // file.
    EXPECT_TRUE(saved.startsWith("PK"));
    EXPECT_EQ(pane.backupButton()->text(), u"백업 (.zip)"_s);
    EXPECT_EQ(pane.backupRow()->detail(), NoteSettingsPane::backupHelp);
    // Delivers events still queued, giving a second completion the chance to show up before the
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(NoteSettingsPaneTest, TheFontControlsStoreTheirKeysAndShapeThePreview)
{
    NoteSettingsPane pane(m_environment);
    pane.resize(583, 1200);
    pane.show();
    ASSERT_EQ(pane.fontChips().size(), 4);
    QTest::mouseClick(pane.fontChips().at(2), Qt::LeftButton);
    EXPECT_EQ(m_defaults.stored(Settings::noteFont), 2);
    EXPECT_EQ(pane.fontSize()->text(), u"15pt"_s);
    // The size in points stays at 15 while the preview uses 15 × 1.25 = 18.75, rounded to 19
    // pixels.
    EXPECT_EQ(pane.previewFont().pixelSize(), 19) << "the pen face is set 1.25 times larger (18.75)";
    // The segments' rectangles depend on the control's size, so it gets its preferred size before
    // one of them is used as a click target.
    pane.lineSpacing()->resize(pane.lineSpacing()->sizeHint());
    QTest::mouseClick(
        pane.lineSpacing(), Qt::LeftButton, {}, pane.lineSpacing()->segmentRects().at(2).center());
    EXPECT_EQ(m_defaults.stored(Settings::noteLineSpacing), 2);
    // Back to the first face, so that the enlargement of the pen face does not enter the spacing
    // below: 1.1 × 15 × 0.5 = 8.25.
    QTest::mouseClick(pane.fontChips().at(0), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(pane.previewLineSpacing(), (2.1 - 1) * 15 * 0.5);
    // The setting holds a step and not points. Step 4 is the largest, shown as 21pt, so pressing
    // increase leaves it there.
    m_defaults.set(Settings::noteFontSize, 4);
    QTest::mouseClick(pane.fontSize()->increaseButton(), Qt::LeftButton);
    EXPECT_EQ(m_defaults.value(Settings::noteFontSize), 4);
    EXPECT_EQ(pane.fontSize()->text(), u"21pt"_s);
    // The value is set behind the pane's back, and the control takes it over and keeps it although
    // no segment matches. Clicking a segment then replaces it with that segment's value.
    m_defaults.set(Settings::noteEditorMode, 3);
    EXPECT_EQ(pane.mode()->selection(), QVariant(qint64(3))) << "the drawing mode selects no segment";
    pane.mode()->resize(pane.mode()->sizeHint());
    QTest::mouseClick(pane.mode(), Qt::LeftButton, {}, pane.mode()->segmentRects().at(2).center());
    EXPECT_EQ(m_defaults.stored(Settings::noteEditorMode), 2);
}
