#pragma once

#include <QString>
#include <functional>

class QWidget;

// The save panel for an exported file: it proposes the file's own name in the user's documents
// folder and saves a copy where the user chooses, through FileShare::saveCopy. A failed save is
// shown in a message box and leaves any file at the chosen place as it was. Main thread; blocks
// while open.
namespace FileSharePanel {

inline const QString title = QStringLiteral("내보낸 파일 저장");
inline const QString failureTitle = QStringLiteral("저장하지 못했습니다");
inline const QString failurePrefix = QStringLiteral("파일을 저장하지 못했습니다: ");

// What the panel asks the user: the folder it opens in and the name it proposes there.
struct Question
{
    QString folder;
    QString fileName;
    bool operator==(const Question &) const = default;
};

// Asks where to save; the chosen path, or empty when the user cancelled.
using Chooser = std::function<QString(QWidget *parent, const Question &question)>;

// The desktop's own save dialog (the portal's, where the desktop has one), in which new folders can
// be made and an existing file is replaced only after the user confirmed it.
QString chooseInDialog(QWidget *parent, const Question &question);

// The user's documents folder; the home folder where there is none, so the panel never opens in
// whatever folder the program was started from.
QString startFolder();

// True when a copy was saved; false when the user cancelled or the save failed.
bool present(QWidget *parent, const QString &file, const Chooser &choose = chooseInDialog);

} // namespace FileSharePanel
