#pragma once

#include <QString>

// Where the program keeps its data, and the object store file inside it.
namespace PersistenceController {

// "$XDG_DATA_HOME/Brindlewick", created with mode 0700 on first use. Worked out at each call so
// that tests relocating XDG_DATA_HOME see their own folder.
QString appSupportDirectory();

} // namespace PersistenceController
