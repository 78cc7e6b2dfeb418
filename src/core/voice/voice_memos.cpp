#include "core/voice/voice_memos.h"

#include "core/store/fmt.h"
#include "core/store/persistence_controller.h"
#include "core/text/text_pattern.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const TextPattern &linkPattern()
{
    static const TextPattern pattern(u"brindlewick://audio/([A-Za-z0-9\\-]+\\.m4a)");
    return pattern;
}

const TextPattern &namePattern()
{
    static const TextPattern pattern(u"[A-Za-z0-9\\-]+\\.m4a");
    return pattern;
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
    if (!namePattern().matchWhole(name))
        return std::nullopt;
    const QString path = QDir(m_folder).filePath(name);
    // The resolved file must lie in the folder itself.
    if (QFileInfo(path).absoluteDir() != QDir(m_folder))
        return std::nullopt;
    return path;
}

QString VoiceMemos::markdownLine(const QString &fileName, const QDateTime &recordedAt, double seconds)
{
    const long long s = std::llround(std::max(0.0, seconds));
    char length[48];
    std::snprintf(length, sizeof length, "%lld:%02lld", s / 60, s % 60);
    return u"[▶ 음성 메모 "_s + Fmt::time(recordedAt) + u" · "_s + QString::fromLatin1(length)
        + u"](brindlewick://audio/"_s + fileName + u')';
}

QStringList VoiceMemos::linkedNames(const QString &text)
{
    QStringList names;
    for (const TextPattern::Match &match : linkPattern().findAll(text))
        names.append(match.captured(text, 1).toString());
    return names;
}

void VoiceMemos::deleteFiles(const QString &text, const QSet<QString> &stillLinked) const
{
    for (const QString &name : linkedNames(text)) {
        if (stillLinked.contains(name))
            continue;
        if (const std::optional<QString> file = path(name))
            QFile::remove(*file);
    }
}

QString VoiceMemos::finishedBlock(
    const QString &fileName, const QDateTime &recordedAt, double seconds, const QString &transcript) const
{
    const std::optional<QString> file = path(fileName);
    QString block;
    if (file && QFileInfo::exists(*file)) {
        if (seconds >= minSeconds)
            block = markdownLine(fileName, recordedAt, seconds);
        else
            QFile::remove(*file);
    }
    if (!transcript.isEmpty())
        block += (block.isEmpty() ? QString() : u"\n"_s) + transcript;
    return block;
}

QString VoiceMemos::appended(const QString &content, const QString &block)
{
    if (block.isEmpty())
        return content;
    qsizetype start = 0;
    qsizetype end = content.size();
    while (start < end && content[start] == u'\n')
        ++start;
    while (end > start && content[end - 1] == u'\n')
        --end;
    const QString kept = content.sliced(start, end - start);
    return kept.isEmpty() ? block : kept + u"\n\n"_s + block;
}
