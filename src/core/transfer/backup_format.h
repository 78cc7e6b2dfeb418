#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// How the texts of a backup are written and read back, in one place so that the writer
// (NoteExport) and the reader (BackupImport) cannot drift apart. Pure.
namespace BackupFormat {

// The archive's top folder is the name of the backup: this and the time it was made.
inline constexpr char16_t namePrefix[] = u"Brindlewick-백업-";
// What the top folder holds.
inline constexpr char16_t taskListFile[] = u"할 일.md";
inline constexpr char16_t notesFolder[] = u"노트/";
inline constexpr char16_t dailyFolder[] = u"데일리/";
inline constexpr char16_t handwritingFolder[] = u"손글씨/";

// A front matter value: in double quotes, with "\" "\"" and line breaks written as "\\" "\"" "\n"
// "\r" (as YAML reads them too), so the value stays on its line.
QString quoted(const QString &text);
// The value of quoted(); a value that does not open with a quote as it stands; none while its
// closing quote is missing (a value of an older backup that ran on over a line break).
std::optional<QString> unquoted(QStringView value);

// The second line of a task list whose texts are escaped. A list without it was written before the
// texts were (every text as it stood); it is read as it always was.
inline constexpr char16_t escapedTaskList[] = u"<!-- Brindlewick 백업 형식 2 -->";
// What the task list writes for a task without a title and for the tasks without a project.
inline constexpr char16_t untitledTask[] = u"제목 없음";
inline constexpr char16_t inbox[] = u"수신함";

// A text of the escaped task list on one line: "\" and line breaks as "\\", "\n" and "\r". The
// empty text is written as `placeholder`, and the text that is the placeholder itself as "\" and
// the placeholder.
QString escaped(const QString &text, QStringView placeholder = {});
// The text of escaped(): "\n" and "\r" are line breaks, "\" before any other character is that
// character; the placeholder alone is the empty text.
QString unescaped(QStringView text, QStringView placeholder = {});

// The title of a task line: escaped() with untitledTask, and a closing ")" as "\)" so that it never
// reads as the line's attributes.
QString taskTitle(const QString &title);
// True when the text ends in a ")" that no "\" escapes: the line's attributes.
bool endsInAttributes(QStringView text);

} // namespace BackupFormat
