#pragma once

#include "core/notes/markdown_style.h"

#include <QHash>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

size_t qHash(const MarkdownStyle::Attributes &attributes, size_t seed);

// Applies a MarkdownStyle to a document as display formats, never as stored text formats. Each line
// is styled from its own text and the fence state of the line above, so an edit restyles the lines
// it touches and Qt stops at the first line whose state comes out unchanged.
class MarkdownHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    MarkdownHighlighter(const MarkdownStyle &style, QTextDocument *document = nullptr);

    const MarkdownStyle &style() const { return m_style; }
    // Restyles the whole document when the look changed.
    void setStyle(const MarkdownStyle &style);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat format(const MarkdownStyle::Attributes &attributes);

    MarkdownStyle m_style;
    QHash<MarkdownStyle::Attributes, QTextCharFormat> m_formats; // rebuilt with the style
};
