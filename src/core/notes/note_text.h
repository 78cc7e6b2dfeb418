#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

class TextPattern;

// The note conventions read out of markdown text: tags, wiki links, headings, checklist items, the
// task link of a checklist item and the one-line excerpt, plus setting one checklist box. All pure and
// total; positions are line numbers of NoteLines.
namespace NoteText {

struct Heading
{
    int level = 1; // number of "#" marks, 1 to 3
    QString title;
    qsizetype line = 0;
    bool operator==(const Heading &) const = default;
};

struct ChecklistItem
{
    qsizetype line = 0;
    bool done = false;
    QString text; // what follows the box; never starts with white space
    bool operator==(const ChecklistItem &) const = default;
};

// The convention patterns, compiled once, for readers that need match positions: a wiki link (group
// 1 the link text), a whole heading line (group 1 the marks, 2 the title) and a whole checklist line
// (group 1 the mark, 2 the item text).
const TextPattern &linkPattern();
const TextPattern &headingPattern();
const TextPattern &checklistPattern();

// The texts between "[[" and "]]" of linkPattern()'s matches, left to right, untrimmed; found
// without running the pattern.
QList<QStringView> linkTexts(QStringView text);
// The text between "[[" and "]]" of the first of those matches from `from` on, with `from` moved past
// it; an empty view when there is none (a link text is never empty).
QStringView nextLinkText(QStringView text, qsizetype &from);

// Tags in order of first appearance, each as first written; one per lowercase form.
QStringList tags(QStringView text);
// What one line (no line feed inside) holds, each occurrence as written; the whole-text readings
// are these, line by line, with repeats dropped.
QStringList lineTags(QStringView line);
QStringList lineLinks(QStringView line);
std::optional<Heading> lineHeading(QStringView line, qsizetype number);
bool isChecklistLine(QStringView line);
// Trimmed wiki-link texts in order of first appearance; one per lowercase form.
QStringList links(QStringView text);
QList<Heading> headings(QStringView text);
QList<ChecklistItem> checklist(QStringView text);
// The title when the checklist text is exactly one wiki link (as written, untrimmed), else none.
std::optional<QString> linkedTitle(QStringView checklistText);
// The text with the first box of `line` set or cleared; unchanged for a line that is not there.
QString settingChecklist(QStringView text, qsizetype line, bool done);
// The one-line preview of a note body, "" when there is none.
QString excerpt(QStringView text);

} // namespace NoteText
