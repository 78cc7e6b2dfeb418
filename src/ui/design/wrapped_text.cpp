/*
 * Breaks plain text into lines with QTextLayout, cuts it at a line limit, and shows the result in
 * a label. The label's height queries and its painting share a small cache of wrapped lines keyed
 * by width. That cache must be dropped when the text, the limit or the font changes, while a new
 * tone needs just a repaint.
 */
#include "ui/design/wrapped_text.h"

#include "ui/design/design_font.h"
#include "ui/design/theme_scope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <utility>

namespace WrappedText {

QStringList lines(const QFont &font, const QString &text, qreal width, int maxLines)
{
    QStringList result;
    const QFontMetricsF metrics(font);
    const QStringList paragraphs = text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString &paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font);
        // A word wider than the line (a long Korean word in a narrow column) breaks between its
        // letters rather than running past the edge.
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max<qreal>(1, width));
            // The line being made is not in the result yet, hence the + 1: with a limit of 2 and
            // one line stored, this is the last.
            const bool last = maxLines > 0 && result.size() + 1 == maxLines;
            const QString rest = paragraph.mid(line.textStart());
            // Text is left over when the paragraph runs on past this line or when another
            // paragraph follows, even an empty one.
            const bool more
                = line.textStart() + line.textLength() < paragraph.size() || p + 1 < paragraphs.size();
            if (last && more) {
                // The ellipsis is added before eliding so that it shows even where this paragraph
                // fits and just later ones are dropped. The whole rest of the paragraph is passed,
                // so the cut is made by the available width and not at the word break the layout
                // chose.
                QString cut = metrics.elidedText(rest + QStringLiteral("…"), Qt::ElideRight, width);
                // Cut just after a word, the ellipsis joins the word rather than trailing a blank.
                if (cut.endsWith(u'…')) {
                    cut.chop(1);
                    result.append(cut.trimmed() + u'…');
                } else {
                    result.append(cut);
                }
                layout.endLayout();
                return result;
            }
            result.append(paragraph.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        // Keeps a blank row for an empty paragraph for which the layout made no line; if it made
        // one, the loop above has already added it.
        if (paragraph.isEmpty() && layout.lineCount() == 0)
            result.append(QString());
        if (maxLines > 0 && result.size() >= maxLines)
            break;
    }
    return result;
}

} // namespace WrappedText

WrappedLabel::WrappedLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    forgetLines();
    updateGeometry();
    update();
}

void WrappedLabel::setMaxLines(int maxLines)
{
    m_maxLines = maxLines;
    forgetLines();
    updateGeometry();
    update();
}

void WrappedLabel::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

void WrappedLabel::setStrikeOut(bool strikeOut)
{
    QFont f = font();
    f.setStrikeOut(strikeOut);
    // A changed font raises FontChange, and changeEvent() then drops the kept lines and renews the
    // geometry.
    setFont(f);
}

const QStringList &WrappedLabel::linesAt(int width) const
{
    for (const Wrapped &wrapped : m_wrapped) {
        if (wrapped.width == width)
            return wrapped.lines;
    }
    // Slots are refilled in turn: exchange() yields the current index and stores the next, modulo
    // 4, so a fifth width replaces the oldest. The returned reference is valid for its width just
    // until the slot is refilled or cleared; shownLines() therefore hands out a copy.
    Wrapped &made = m_wrapped[std::exchange(m_nextWrapped, (m_nextWrapped + 1) % m_wrapped.size())];
    made.width = width;
    // Empty text gives no lines here; heightForWidth() still counts it as one, so the label keeps
    // a line's height.
    made.lines = m_text.isEmpty() ? QStringList() : WrappedText::lines(font(), m_text, width, m_maxLines);
    return made.lines;
}

void WrappedLabel::forgetLines()
{
    // Each width returns to the int minimum, so a cleared slot is not taken for a match at a real
    // width.
    m_wrapped.fill({});
}

QStringList WrappedLabel::shownLines() const
{
    return linesAt(width());
}

int WrappedLabel::heightForWidth(int width) const
{
    const qsizetype count = linesAt(width).size();
    // Rounded up once for the whole block, not per line: 3 lines of 16.4 make 49.2, so 50.
    return int(std::ceil(QFontMetricsF(font()).lineSpacing() * std::max<qsizetype>(count, 1)));
}

QSize WrappedLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    // Paragraphs are measured unwrapped, so the preferred width is that of the longest one.
    for (const QString &line : m_text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const int width = int(std::ceil(widest));
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const
{
    // A minimum width of zero lets a layout narrow the label freely, since the text can wrap or be
    // cut.
    return {0, int(std::ceil(QFontMetricsF(font()).lineSpacing()))};
}

void WrappedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const Theme theme = ThemeScope::of(this);
    switch (m_tone) {
    case Tone::text:
        painter.setPen(theme.text);
        break;
    case Tone::muted:
        painter.setPen(theme.muted);
        break;
    case Tone::accent:
        painter.setPen(theme.accent);
        break;
    case Tone::danger:
        painter.setPen(theme.danger);
        break;
    }
    const QFontMetricsF metrics(font());
    qreal y = 0;
    // Each line laid out once and kept: the calendar's day rows paint again at every showing of the
    // tab, and shaping Korean text costs more than drawing it.
    for (const QString &line : shownLines()) {
        DesignFont::drawLine(painter, QRectF(0, y, width(), metrics.lineSpacing()), line);
        y += metrics.lineSpacing();
    }
}

void WrappedLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // This also covers a font inherited from a parent. The kept lines were broken by the old
    // font's widths.
    if (event->type() == QEvent::FontChange) {
        forgetLines();
        updateGeometry();
    }
}
