/*
 * Drives the panel that saves an exported file to a place the user picks. The dialogs are modal
 * and hold up FileSharePanel::present until they close, so each test registers its answer with
 * onNextModal before calling it. The outcome is then read from the return value and the files in a
 * temporary folder. The last test passes its own function for choosing the place instead of
 * answering a dialog.
 */
#include "fixtures/next_modal.h"
#include "transfer/qstring_printing.h"
#include "ui/design/file_share_panel.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Points HOME at a folder while it lives.
class HomeAt
{
public:
    // The old value is taken in the initialiser, before the body overwrites it.
    explicit HomeAt(const QString &folder)
        : m_saved(qgetenv("HOME"))
    {
        qputenv("HOME", folder.toUtf8());
    }
    ~HomeAt() { qputenv("HOME", m_saved); }
    // A copy would put HOME back a second time, possibly while the first is still meant to hold.
    HomeAt(const HomeAt &) = delete;
    HomeAt &operator=(const HomeAt &) = delete;

private:
    QByteArray m_saved;
};

// A file that cannot be opened reads as empty, so callers compare with text that is not empty.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test a fresh folder that holds one exported file, closed and written out by the end
// of SetUp.
class FileSharePanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_exported = m_dir.filePath(u"회의록.md"_s);
        QFile file(m_exported);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# 회의록\n");
    }

    QTemporaryDir m_dir;
    QString m_exported;
    QObject m_context;
};

} // namespace

TEST_F(FileSharePanelTest, ProposesTheFileNameAndSavesWhereChosen)
{
    const QString destination = m_dir.filePath(u"저장한 회의록.md"_s);
    QString proposed;
    onNextModal(&m_context, [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog);
        proposed = dialog->selectedFiles().value(0);
        // The desktop's own dialog where there is one, and one in which folders can be made.
        EXPECT_FALSE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_FALSE(dialog->testOption(QFileDialog::ReadOnly));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->selectFile(destination);
        // The function is virtual, so calling it through QDialog still runs the file dialog's own
        // version.
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept is protected
    });
    EXPECT_TRUE(FileSharePanel::present(nullptr, m_exported));
    EXPECT_TRUE(proposed.endsWith(u"/회의록.md"_s)) << proposed.toStdString();
    EXPECT_EQ(read(destination), "# 회의록\n"_ba);
}

TEST_F(FileSharePanelTest, CancellingSavesNothing)
{
    onNextModal(&m_context, [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    EXPECT_FALSE(FileSharePanel::present(nullptr, m_exported));
    // The export is still the only file in the folder, so cancelling left no empty or partial file
    // behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"회의록.md"_s});
}

TEST_F(FileSharePanelTest, AFailedSaveSaysWhy)
{
    const QString destination = m_dir.filePath(u"있던 파일.md"_s);
    {
        // The inner block closes the file, so its contents are on disk before the panel deals with
        // it.
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("있던 내용");
    }
    QFile::remove(m_exported); // the export vanished before the copy
    QString message;
    onNextModal(&m_context, [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog);
        // Otherwise accepting an existing file would first ask about replacing it, and the handler
        // below would meet that question instead of the warning.
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(destination);
        // Registered before accepting, because the warning appears only after this dialog has
        // closed but still within the same call to present.
        onNextModal(&m_context, [&](QWidget *box) {
            auto *warning = qobject_cast<QMessageBox *>(box);
            ASSERT_TRUE(warning);
            message = warning->text();
            warning->accept();
        });
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept is protected
    });
    EXPECT_FALSE(FileSharePanel::present(nullptr, m_exported));
    EXPECT_TRUE(message.startsWith(FileSharePanel::failurePrefix)) << message.toStdString();
    // The failed save must leave the file that was already there as it was.
    EXPECT_EQ(read(destination), "있던 내용"_ba);
}

TEST_F(FileSharePanelTest, OpensInTheDocumentsFolderOrElseAtHome)
{
    QTemporaryDir home;
    // Declared after the folder and so destroyed before it: HOME is put back before the folder is
    // removed.
    const HomeAt at(home.path());
    const QString documents = home.filePath(u"Documents"_s);
    // The order matters: the second case creates the documents folder, which then stays, so the
    // case without one has to come first.
    const struct
    {
        const char *name;
        bool hasDocuments;
        QString folder;
    } cases[] = {
        {"no documents folder", false, home.path()},
        {"a documents folder", true, documents},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hasDocuments) {
            ASSERT_TRUE(QDir().mkpath(documents));
        }
        QString opened;
        onNextModal(&m_context, [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_TRUE(dialog);
            opened = dialog->directory().absolutePath();
            static_cast<QDialog *>(dialog)->reject();
        });
        EXPECT_FALSE(FileSharePanel::present(nullptr, m_exported));
        EXPECT_EQ(opened, QDir(c.folder).absolutePath());
    }
}

TEST_F(FileSharePanelTest, AsksWithTheFileNameAndSavesWhereTheAnswerSays)
{
    const QString destination = m_dir.filePath(u"고른 곳.md"_s);
    QList<FileSharePanel::Question> asked;
    const auto choose = [&](QWidget *, const FileSharePanel::Question &question) {
        asked.append(question);
        return destination;
    };
    EXPECT_TRUE(FileSharePanel::present(nullptr, m_exported, choose));
    // Comparing the whole list also shows that the question was put exactly once.
    EXPECT_EQ(asked, (QList<FileSharePanel::Question>{{FileSharePanel::startFolder(), u"회의록.md"_s}}));
    EXPECT_EQ(read(destination), "# 회의록\n"_ba);
}
