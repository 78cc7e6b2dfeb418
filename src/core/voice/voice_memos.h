#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The voice memos of notes: their files (".m4a", named by a fresh upper-case UUID) in one
// private folder of this machine, the link line a note holds for one, and their deletion with
// the notes that link them. Memo files never leave the machine that recorded them. Names come
// from note text, which may arrive from sync or an import, so only bare memo names
// (InAppLink::isVoiceMemoName) are ever joined to the folder, and nothing but a regular file
// directly inside it is removed.
class VoiceMemos
{
public:
    // A memo shorter than this gets no link and keeps no file.
    static constexpr double minSeconds = 1.0;

    // "$XDG_DATA_HOME/Brindlewick/VoiceMemos".
    static QString defaultFolder();

    explicit VoiceMemos(const QString &folder = defaultFolder());

    QString folder() const { return m_folder; }
    // The path of a new memo file; neither the file nor the folder is made.
    QString newRecordingPath() const;
    // The path of the memo `name`, or nothing when the name is not a bare memo file name (letters,
    // digits and "-", then ".m4a"), so that no name reaches outside the folder. The file need not
    // exist.
    std::optional<QString> path(const QString &name) const;

    // "[▶ 음성 메모 HH:mm · m:ss](brindlewick://audio/<name>)", the length rounded to whole seconds.
    static QString markdownLine(const QString &fileName, const QDateTime &recordedAt, double seconds);
    // The memo names the text links to, as a tap on the link reads them, each once, in order of
    // first appearance.
    static QStringList linkedNames(QStringView text);
    // The names that the texts of deleted notes link to and no text of a surviving note does, so
    // a recording shared by a copied line stays with the note that keeps it.
    static QStringList unsharedNames(
        const QList<QString> &deletedTexts, const QList<QString> &survivingTexts);
    // Removes the named files from the folder: a name must be a memo name and its entry a regular
    // file; a symbolic link (in place of the folder or of the file), a folder or a missing file is
    // left alone and skipped without a message. Gives the names whose files were removed.
    QStringList remove(const QStringList &names) const;

    // What a finished memo adds to a note: its link line (when the file exists and the memo is
    // long enough) above its transcript. A memo too short for a link leaves no file.
    QString finishedBlock(const QString &fileName, const QDateTime &recordedAt, double seconds,
        const QString &transcript) const;
    // A note's text with `block` added below it after a blank line; line breaks (of any kind) at the ends of
    // the text go first. An empty block changes nothing.
    static QString appended(const QString &content, const QString &block);

private:
    QString m_folder;
};
