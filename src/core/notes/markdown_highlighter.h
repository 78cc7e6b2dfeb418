#pragma once

#include "core/notes/markdown_style.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTextCharFormat>

class QTextDocument;

size_t qHash(const MarkdownStyle::Attributes &attributes, size_t seed);

// Applies a MarkdownStyle to a document as display formats, never as stored text formats. Each line
// is styled from its own text and the fence state of the line above, so an edit restyles the lines
// it touches and goes on only while a line's state comes out changed, as QSyntaxHighlighter does.
// Unlike it, the looks go onto each line's layout as the runs the style gives, with no format per
// character to build and compare, and a whole note opened or restyled is marked for layout once:
// styling a 200 KB note takes less than half as long.
//
// Each line also gets the height its look asks for (MarkdownStyle::lineHeight) as the fixed line
// height of its block. Styling may not set block formats, so a restyled line whose height is off
// is noted and set once control is back in the event loop, joined to the undo step of the edit that
// restyled it (undoing the edit undoes the height with it).
class MarkdownHighlighter : public QObject
{
    Q_OBJECT

public:
    // Styles `document` from its next change on; rehighlight() styles what it holds now.
    MarkdownHighlighter(const MarkdownStyle &style, QTextDocument *document);

    const MarkdownStyle &style() const { return m_style; }
    // Restyles the whole document when the look changed.
    void setStyle(const MarkdownStyle &style);
    // Restyles every line.
    void rehighlight();
    // Sets the heights noted so far now. `outsideHistory`: as a display setting that no undo step
    // leads back to (for text put in from outside and a new style), otherwise within the last step.
    void applyLineHeights(bool outsideHistory);
    // The lines styled since the highlighter was made.
    qint64 linesStyled() const { return m_linesStyled; }

private:
    // A line's height to set, by where the line starts. No cursor keeps the place: the document
    // moves every cursor it holds at every edit, and its set of them never shrinks again, so the
    // thousands a whole note's heights would take slowed every later keystroke.
    struct PendingHeight
    {
        int start; // moved by each edit made before it is set
        double height;
    };

    void onContentsChange(int from, int removed, int added);
    // The lines noted before an edit follow it; those it touched are styled, and noted, anew.
    void followEdit(int from, int removed, int added);
    // Styles the lines from `block` on that start before `end`, and each line after them whose
    // state the line above changed.
    void restyle(QTextBlock block, int end);
    // Styles one line after a line that ended in `previousState`; gives the state it ends in.
    int styleBlock(QTextBlock block, int previousState);
    void noteHeight(const QTextBlock &block, double height);
    QTextCharFormat format(const MarkdownStyle::Attributes &attributes);

    QPointer<QTextDocument> m_document;
    MarkdownStyle m_style;
    QHash<MarkdownStyle::Attributes, QTextCharFormat> m_formats; // rebuilt with the style
    QList<PendingHeight> m_pendingHeights;
    bool m_heightsQueued = false;
    qint64 m_linesStyled = 0;
};
