#include "core/notes/markdown_highlighter.h"

#include <QTextDocument>

size_t qHash(const MarkdownStyle::Attributes &a, size_t seed = 0)
{
    return qHashMulti(seed, a.font.size, a.font.semibold, a.font.mono, int(a.foreground),
        a.background ? int(*a.background) : -1, a.strike, a.oblique);
}

MarkdownHighlighter::MarkdownHighlighter(const MarkdownStyle &style, QTextDocument *document)
    : QSyntaxHighlighter(document)
    , m_style(style)
{ }

void MarkdownHighlighter::setStyle(const MarkdownStyle &style)
{
    if (style.signature() == m_style.signature() && style.palette() == m_style.palette())
        return;
    m_style = style;
    m_formats.clear();
    rehighlight();
}

void MarkdownHighlighter::highlightBlock(const QString &text)
{
    // A block can hold line separators (U+2028) from stored text; each piece is a line of its own.
    int state = previousBlockState();
    qsizetype start = 0;
    for (;;) {
        const qsizetype separator = text.indexOf(QChar::LineSeparator, start);
        const qsizetype end = separator < 0 ? text.size() : separator;
        const MarkdownStyle::LineStyle line
            = m_style.styleLine(QStringView(text).sliced(start, end - start), state);
        for (const MarkdownStyle::Span &span : line.spans)
            setFormat(int(start + span.start), int(span.length), format(span.attributes));
        state = line.endState;
        if (separator < 0)
            break;
        start = separator + 1;
    }
    setCurrentBlockState(state);
}

QTextCharFormat MarkdownHighlighter::format(const MarkdownStyle::Attributes &attributes)
{
    const auto it = m_formats.constFind(attributes);
    if (it != m_formats.cend())
        return *it;
    QTextCharFormat f;
    // Only what differs from the base look is set; the rest comes from the document's default font
    // and the view's text colour, which the editor takes from the same style.
    const MarkdownStyle::Attributes base = m_style.baseAttributes();
    if (attributes.font != base.font)
        f.setFont(m_style.font(attributes.font), QTextCharFormat::FontPropertiesSpecifiedOnly);
    if (attributes.foreground != base.foreground)
        f.setForeground(m_style.color(attributes.foreground));
    if (attributes.background)
        f.setBackground(m_style.color(*attributes.background));
    if (attributes.strike)
        f.setFontStrikeOut(true);
    if (attributes.oblique)
        f.setFontItalic(true);
    m_formats.insert(attributes, f);
    return f;
}
