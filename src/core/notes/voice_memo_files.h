#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The recordings that note text links to ("brindlewick://audio/<file>"): which names a text
// links, and removing the files of deleted notes. Names come from note text, which may arrive from
// sync or an import, so only bare memo names (InAppLink::isVoiceMemoName) are ever joined to the
// memo folder, and nothing but a regular file directly inside it is removed.
namespace VoiceMemoFiles {

inline const QString folderName = QStringLiteral("VoiceMemos");

// "VoiceMemos" in the program's data folder.
QString folder();

// The memo names the text links to, each once, in order of first appearance.
QStringList linkedNames(QStringView text);

// The names that the texts of deleted notes link to and no text of a surviving note does, so
// a recording shared by a copied line stays with the note that keeps it.
QStringList unsharedNames(const QList<QString> &deletedTexts, const QList<QString> &survivingTexts);

// Removes the named files from `folder`: a name must be a memo name and its entry a regular file;
// a symbolic link (in place of the folder or of the file), a folder or a missing file is left
// alone and skipped without a message. Gives the names whose files were removed.
QStringList remove(const QStringList &names, const QString &folder);

} // namespace VoiceMemoFiles
