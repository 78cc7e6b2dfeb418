#include "ui/design/file_share_panel.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs `act` on the modal window that opens next, as soon as it is up.
void onNextModal(QObject *context, const std::function<void(QWidget *)> &act)
{
    QTimer::singleShot(0, context, [context, act] {
        if (QWidget *modal = QApplication::activeModalWidget())
            act(modal);
        else
            onNextModal(context, act);
    });
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
        dialog->selectFile(destination);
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
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{u"회의록.md"_s});
}

TEST_F(FileSharePanelTest, AFailedSaveSaysWhy)
{
    const QString destination = m_dir.filePath(u"있던 파일.md"_s);
    {
        QFile file(destination);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("있던 내용");
    }
    QFile::remove(m_exported); // the export vanished before the copy
    QString message;
    onNextModal(&m_context, [&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_TRUE(dialog);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(destination);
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
    EXPECT_EQ(read(destination), "있던 내용"_ba);
}
