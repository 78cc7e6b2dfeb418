#pragma once

#include <QString>
#include <memory>

class ModelContext;

// Where the program keeps its data, and the object store file inside it.
namespace PersistenceController {

// "$XDG_DATA_HOME/Brindlewick", created with mode 0700 on first use. Worked out at each call so
// that tests relocating XDG_DATA_HOME see their own folder.
QString appSupportDirectory();

// The user's store file inside that folder.
inline constexpr char16_t storeFileName[] = u"Brindlewick.store";
// Start-up ends with this text and the reason when a store cannot be opened.
inline constexpr char16_t openFailureMessage[] = u"데이터 저장소를 열 수 없습니다: ";

// Opens the store at `path` (see ModelContext::open). A store the program cannot open ends the
// process: the message and the reason go to the standard error stream and the exit status is a
// failure; the file is left as it was.
std::unique_ptr<ModelContext> makeContainer(const QString &path);

} // namespace PersistenceController
