#pragma once

#include "core/notes/markdown_style.h"

#include <QHash>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

size_t qHash(const MarkdownStyle::Attributes &attributes, size_t seed);

// Applies a MarkdownStyle to a document as display formats, never as stored text formats. Each line
// is styled from its own text and the fence state of the line above, so an edit restyles the lines
// it touches and Qt stops at the first line whose state comes out unchanged.
//
// Each line also gets the height its look asks for (MarkdownStyle::lineHeight) as the fixed line
// height of its block. Highlighting may not set block formats, so a restyled line whose height is
// off is noted and set once control is back in the event loop, joined to the undo step of the edit
// that restyled it (undoing the edit undoes the height with it).
class MarkdownHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    MarkdownHighlighter(const MarkdownStyle &style, QTextDocument *document = nullptr);

    const MarkdownStyle &style() const { return m_style; }
    // Restyles the whole document when the look changed.
    void setStyle(const MarkdownStyle &style);
    // Sets the heights noted so far now. `outsideHistory`: as a display setting that no undo step
    // leads back to (for text put in from outside and a new style), otherwise within the last step.
    void applyLineHeights(bool outsideHistory);

protected:
    void highlightBlock(const QString &text) override;

private:
    struct PendingHeight
    {
        QTextCursor at; // follows the block through edits made before it is set
        double height;
    };

    QTextCharFormat format(const MarkdownStyle::Attributes &attributes);

    MarkdownStyle m_style;
    QHash<MarkdownStyle::Attributes, QTextCharFormat> m_formats; // rebuilt with the style
    QList<PendingHeight> m_pendingHeights;
    bool m_heightsQueued = false;
};
