/*
 * Builds Qt rich text out of styled runs. A run's text is escaped first, then wrapped in a span if
 * it has styles, then in an anchor if it has a link, and the pieces are joined in order. The
 * paragraph form puts that fragment into one block with its colour and line distance.
 */
#include "ui/notes/styled_html.h"

#include "ui/design/theme.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace StyledHtml {

QString escaped(QStringView text)
{
    QString result;
    // A lower bound only: "a<b" grows from three characters to six.
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            result += u"&lt;"_s;
            break;
        case u'>':
            result += u"&gt;"_s;
            break;
        // One pass over the source means the "&" of a reference added above is not escaped again.
        case u'&':
            result += u"&amp;"_s;
            break;
        case u'"':
            result += u"&quot;"_s;
            break;
        case u'\'':
            result += u"&#39;"_s;
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString fragment(const StyledText &text, const Theme &theme, const QString &monoFamily)
{
    QString html;
    for (const StyledRun &run : text) {
        QStringList style;
        if (run.strong)
            style << u"font-weight:600"_s;
        if (run.emphasis)
            style << u"font-style:italic"_s;
        if (run.strikethrough)
            style << u"text-decoration:line-through"_s;
        if (run.code)
            style << u"font-family:'%1'"_s.arg(escaped(monoFamily));
        if (run.highlight)
            style << u"background-color:%1"_s.arg(theme.accentSoft.name());
        QString piece = escaped(run.text);
        // Both values go in through one arg() call; chained calls would take a "%1" typed in the
        // note for a place to fill.
        if (!style.isEmpty())
            piece = u"<span style=\"%1\">%2</span>"_s.arg(style.join(u';'), piece);
        if (!run.link.isEmpty()) {
            // "none" keeps off the usual link underline, so a struck link names its line on the
            // anchor too.
            const QString decoration = run.strikethrough ? u"line-through"_s : u"none"_s;
            piece = u"<a href=\"%1\" style=\"color:%2;text-decoration:%3\">%4</a>"_s.arg(
                escaped(run.link), theme.accent.name(), decoration, piece);
        }
        html += piece;
    }
    return html;
}

QString paragraph(const StyledText &text, const Theme &theme, const QString &monoFamily, const QColor &color,
    double lineGap)
{
    return u"<p style=\"margin:0;white-space:pre-wrap;color:%1;-qt-line-height-type:line-distance;"
           "line-height:%2px\">%3</p>"_s.arg(
               color.name(), QString::number(lineGap, 'f', 2), fragment(text, theme, monoFamily));
}

} // namespace StyledHtml
