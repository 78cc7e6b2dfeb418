#include "core/store/persistence_controller.h"

#include "core/store/private_files.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace PersistenceController {

QString appSupportDirectory()
{
    const QString path
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Brindlewick"_s;
    PrivateFiles::makePrivateDirectory(path);
    return path;
}

} // namespace PersistenceController
