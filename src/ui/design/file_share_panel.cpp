#include "ui/design/file_share_panel.h"

#include "core/transfer/file_share.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace FileSharePanel {

bool present(QWidget *parent, const QString &file)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog.selectFile(QFileInfo(file).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString error;
    if (FileShare::saveCopy(file, dialog.selectedFiles().constFirst(), &error))
        return true;
    QMessageBox::warning(parent, failureTitle, failurePrefix + error);
    return false;
}

} // namespace FileSharePanel
