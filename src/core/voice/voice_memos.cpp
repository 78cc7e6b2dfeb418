/*
 * Ties memo files in one folder to the link lines that note texts hold. markdownLine() writes a
 * link and linkedNames() finds it again by the same address start, so the two must change
 * together. When notes are deleted, unsharedNames() compares their links with those of the
 * surviving texts, and remove() unlinks the files it is given. After a recording, finishedBlock()
 * builds the lines for the note and appended() joins them to its text.
 */
#include "core/voice/voice_memos.h"

#include "core/notes/in_app_link.h"
#include "core/store/fmt.h"
#include "core/store/persistence_controller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView linkStart = u"brindlewick://audio/";

// Where a link address written in markdown ends: at its closing parenthesis or at white space.
bool endsAddress(QChar c)
{
    return c == u')' || c.isSpace();
}

// A line break of any kind: LF, VT, FF, CR, NEL and the line and paragraph separators.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0a && u <= 0x0d) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

QString VoiceMemos::defaultFolder()
{
    return QDir(PersistenceController::appSupportDirectory()).filePath(u"VoiceMemos"_s);
}

VoiceMemos::VoiceMemos(const QString &folder)
    : m_folder(folder)
{ }

QString VoiceMemos::newRecordingPath() const
{
    return QDir(m_folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u".m4a"_s);
}

std::optional<QString> VoiceMemos::path(const QString &name) const
{
    if (!InAppLink::isVoiceMemoName(name))
        return std::nullopt;
    const QString path = QDir(m_folder).filePath(name);
    // The resolved file must lie in the folder itself.
    if (QFileInfo(path).absoluteDir() != QDir(m_folder))
        return std::nullopt;
    return path;
}

QString VoiceMemos::markdownLine(const QString &fileName, const QDateTime &recordedAt, double seconds)
{
    // Rounding comes before the split into minutes, so 59.6 gives 60 and then "1:00", never
    // "0:60". A negative length gives "0:00", and so does NaN, because 0.0 is the first argument
    // of std::max.
    const long long s = std::llround(std::max(0.0, seconds));
    char length[48];
    std::snprintf(length, sizeof length, "%lld:%02lld", s / 60, s % 60);
    return u"[▶ 음성 메모 "_s + Fmt::time(recordedAt) + u" · "_s + QString::fromLatin1(length)
        + u"](brindlewick://audio/"_s + fileName + u')';
}

QStringList VoiceMemos::linkedNames(QStringView text)
{
    QStringList names;
    // The search resumes one character after the last hit, not after the address, so a link that
    // starts inside an unclosed address is still found.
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

QStringList VoiceMemos::unsharedNames(
    const QList<QString> &deletedTexts, const QList<QString> &survivingTexts)
{
    QStringList names;
    for (const QString &text : deletedTexts) {
        for (const QString &name : linkedNames(text)) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    // With no memo linked by the deleted notes, the surviving texts need not be searched.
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

QStringList VoiceMemos::remove(const QStringList &names) const
{
    QStringList removed;
    if (names.isEmpty())
        return removed;
    // Every step below is relative to this handle, so a folder swapped for a link after the check
    // cannot send a removal elsewhere.
    const int dir
        = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return removed;
    for (const QString &name : names) {
        if (!InAppLink::isVoiceMemoName(name))
            continue;
        const QByteArray entry = QFile::encodeName(name);
        struct stat info;
        // AT_SYMLINK_NOFOLLOW makes fstatat() describe a link itself rather than its target, so
        // S_ISREG turns the link away.
        if (::fstatat(dir, entry.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlinkat(dir, entry.constData(), 0) == 0)
            removed.append(name);
    }
    ::close(dir);
    return removed;
}

QString VoiceMemos::finishedBlock(
    const QString &fileName, const QDateTime &recordedAt, double seconds, const QString &transcript) const
{
    const std::optional<QString> file = path(fileName);
    QString block;
    if (file && QFileInfo::exists(*file)) {
        // The unrounded length decides: 0.6 s would be written as "0:01", yet it is below
        // minSeconds, so its file is removed and no link is made. Exactly 1.0 s is kept.
        if (seconds >= minSeconds)
            block = markdownLine(fileName, recordedAt, seconds);
        else
            QFile::remove(*file);
    }
    // The transcript does not depend on the file: it stands alone when there is no link, and on
    // the next line when there is one.
    if (!transcript.isEmpty())
        block += (block.isEmpty() ? QString() : u"\n"_s) + transcript;
    return block;
}

QString VoiceMemos::appended(const QString &content, const QString &block)
{
    if (block.isEmpty())
        return content;
    // Only line breaks are trimmed; spaces and tabs stay. "\nA\r\n" with block "B" becomes
    // "A\n\nB". In a text of nothing but breaks, start reaches end, the second loop does not run,
    // and the block is returned without a blank line above it.
    qsizetype start = 0;
    qsizetype end = content.size();
    while (start < end && isLineBreak(content[start]))
        ++start;
    while (end > start && isLineBreak(content[end - 1]))
        --end;
    const QString kept = content.sliced(start, end - start);
    return kept.isEmpty() ? block : kept + u"\n\n"_s + block;
}
