#pragma once

#include "core/notes/note_text.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the notes screen shows about one note's text (its size, checklist count, outline, tags and
// links), kept per line: a new text re-reads only the lines that differ from the text before it,
// so a keystroke in a long note costs a line, not the note. Every reading equals the NoteText
// function of the same name over the whole text.
class NoteTextFacts
{
public:
    NoteTextFacts() { update(QString()); }
    explicit NoteTextFacts(const QString &text) { update(text); }

    // Takes the current text. Gives the number of lines read again.
    qsizetype update(const QString &text);

    const QString &text() const { return m_text; }
    // User-perceived characters of the whole text (PlainText::characterCount).
    qsizetype characterCount() const { return m_characters + m_lines.size() - 1; }
    // Checklist lines, ticked or not (NoteText::checklist).
    qsizetype checklistCount() const { return m_checklists; }
    QList<NoteText::Heading> headings() const;
    QStringList tags() const;
    QStringList links() const;

private:
    struct Line
    {
        qsizetype characters = 0;
        bool checklist = false;
        std::optional<NoteText::Heading> heading; // its line number as of the read
        QStringList tags;
        QStringList links;
    };
    static Line read(QStringView line);
    // Keeps the first of each lowercase form, in line order.
    QStringList firstWritten(QStringList Line::*field) const;
    // Whether lines `fresh` in place of the `count` from `first` leave `field` of the lines, in
    // order, as it was.
    bool keeps(qsizetype first, qsizetype count, const QList<Line> &fresh, QStringList Line::*field) const;

    QString m_text;
    QList<Line> m_lines;
    qsizetype m_characters = 0; // over the lines, breaks not counted
    qsizetype m_checklists = 0;
    // The whole text's readings, kept until an update changes what they are made of: a keystroke
    // that leaves them as they were costs a line, not the note.
    mutable std::optional<QList<NoteText::Heading>> m_headings;
    mutable std::optional<QStringList> m_tags;
    mutable std::optional<QStringList> m_links;
};
