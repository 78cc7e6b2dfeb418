/*
 * Finds the data folder and opens the store file in it. Opening either gives a context or ends the
 * process, so callers of makeContainer need no null check.
 */
#include "core/store/persistence_controller.h"

#include "core/store/model_context.h"
#include "core/store/private_files.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace PersistenceController {

QString appSupportDirectory()
{
    const QString path
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Brindlewick"_s;
    // Runs on each call, so the mode of a folder already there is set again too.
    PrivateFiles::makePrivateDirectory(path);
    return path;
}

std::unique_ptr<ModelContext> makeContainer(const QString &path)
{
    QString error;
    std::unique_ptr<ModelContext> context = ModelContext::open(path, &error);
    if (!context) {
        const QByteArray message = (QString::fromUtf16(openFailureMessage) + error + u'\n').toUtf8();
        std::fputs(message.constData(), stderr);
        std::exit(EXIT_FAILURE);
    }
    return context;
}

} // namespace PersistenceController
