#include "core/notes/voice_memo_files.h"

#include "core/notes/in_app_link.h"
#include "core/store/persistence_controller.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace VoiceMemoFiles {
namespace {

constexpr QStringView linkStart = u"brindlewick://audio/";

// Where a link address written in markdown ends: at its closing parenthesis or at white space.
bool endsAddress(QChar c)
{
    return c == u')' || c.isSpace();
}

} // namespace

QString folder()
{
    return QDir(PersistenceController::appSupportDirectory()).filePath(folderName);
}

QStringList linkedNames(QStringView text)
{
    QStringList names;
    for (qsizetype at = text.indexOf(linkStart); at >= 0; at = text.indexOf(linkStart, at + 1)) {
        qsizetype end = at + linkStart.size();
        while (end < text.size() && !endsAddress(text[end]))
            ++end;
        const InAppLink::Tap tap = InAppLink::read(text.sliced(at, end - at));
        if (tap.kind == InAppLink::Tap::Kind::audio && !names.contains(tap.name))
            names.append(tap.name);
    }
    return names;
}

QStringList unsharedNames(const QList<QString> &deletedTexts, const QList<QString> &survivingTexts)
{
    QStringList names;
    for (const QString &text : deletedTexts) {
        for (const QString &name : linkedNames(text)) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    if (names.isEmpty())
        return names;
    QSet<QString> kept;
    for (const QString &text : survivingTexts) {
        // Most notes hold no memo at all; they are passed over by one search.
        if (text.contains(linkStart)) {
            for (const QString &name : linkedNames(text))
                kept.insert(name);
        }
    }
    names.removeIf([&kept](const QString &name) { return kept.contains(name); });
    return names;
}

QStringList remove(const QStringList &names, const QString &folder)
{
    QStringList removed;
    if (names.isEmpty())
        return removed;
    // Every step below is relative to this handle, so a folder swapped for a link after the check
    // cannot send a removal elsewhere.
    const int dir
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return removed;
    for (const QString &name : names) {
        if (!InAppLink::isVoiceMemoName(name))
            continue;
        const QByteArray entry = QFile::encodeName(name);
        struct stat info;
        if (::fstatat(dir, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(dir, entry.constData(), 0) == 0)
            removed.append(name);
    }
    ::close(dir);
    return removed;
}

} // namespace VoiceMemoFiles
