/*
 * Asks where an exported file should go and copies it there. present builds the question, passes
 * it to the chooser and gives the answer to FileShare::saveCopy, so another chooser can replace
 * the dialog without changing the saving.
 */
#include "ui/design/file_share_panel.h"

#include "core/transfer/file_share.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace FileSharePanel {

QString chooseInDialog(QWidget *parent, const Question &question)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(question.folder);
    dialog.selectFile(question.fileName);
    // An empty path stands for cancelling, which present tells apart from a failed save by showing
    // no message.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString startFolder()
{
    // The documents folder is named whether or not it was ever made.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // isDir is also false for a plain file of that name, so that case falls back to the home
    // folder too.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool present(QWidget *parent, const QString &file, const Chooser &choose)
{
    const QString destination = choose(parent, {startFolder(), QFileInfo(file).fileName()});
    if (destination.isEmpty())
        return false;
    QString error;
    if (FileShare::saveCopy(file, destination, &error))
        return true;
    QMessageBox::warning(parent, failureTitle, failurePrefix + error);
    return false;
}

} // namespace FileSharePanel
