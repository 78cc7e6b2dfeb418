#pragma once

#include <QString>

class QWidget;

// The save panel for an exported file: it proposes the file's own name (in the documents folder)
// and saves a copy where the user chooses, through FileShare::saveCopy. A failed save is shown in a
// message box and leaves any file at the chosen place as it was. Main thread; blocks while open.
namespace FileSharePanel {

inline const QString title = QStringLiteral("내보낸 파일 저장");
inline const QString failureTitle = QStringLiteral("저장하지 못했습니다");
inline const QString failurePrefix = QStringLiteral("파일을 저장하지 못했습니다: ");

// True when a copy was saved; false when the user cancelled or the save failed.
bool present(QWidget *parent, const QString &file);

} // namespace FileSharePanel
