/*
 * Draws one card of the hour grid and works out how many lines of text it can hold. paint() takes
 * texts and colours from style() and the line counts from fittingLines(), which narrows the plain
 * height limits of titleLines() and showsSubtitle() to what the real font metrics leave between
 * the insets. titleText() wraps a title with the same font and limits, so measuring and drawing
 * agree as long as both are given the same title and card. The functions keep no state between
 * calls.
 */
#include "ui/calendar/grid_block_view.h"

#include "core/calendar/event_kind.h"
#include "core/store/fmt.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"
#include "core/study/study.h"
#include "ui/calendar/event_colors.h"
#include "ui/design/design_font.h"
#include "ui/design/project_color.h"
#include "ui/design/wrapped_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace GridBlockView {

namespace {

constexpr double barWidth = 2;
constexpr double insetX = 6;
constexpr double insetY = 4;
constexpr double lineGap = 1;

QString range(const GridEntry &entry)
{
    return Fmt::time(entry.start) + u'–' + Fmt::time(entry.end);
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The bar comes off once and the inset on both sides: a card 100 wide leaves 100 - 2 - 12 = 86 for
// text. Below 14 the result stays at 0 instead of going negative.
double textWidth(const QRectF &card)
{
    return std::max(0.0, card.width() - barWidth - 2 * insetX);
}

} // namespace

QFont titleFont()
{
    return DesignFont::body(11, QFont::Medium);
}

QFont subtitleFont()
{
    return DesignFont::mono(10);
}

// To get the lines that paint() draws, pass the title from style(), since that one already carries
// the mark or progress label that takes up width.
QStringList titleText(const QString &title, const QRectF &card)
{
    return WrappedText::lines(titleFont(), title, textWidth(card), fittingLines(card.height()).titles);
}

// If a title line were 14 high and the subtitle 13, both would need 14 + 1 + 13 = 28 plus 8 of
// insets, so a card of 36. The second title line would need 42 + 8, so a card of 50; one of 45
// keeps a single title line.
Lines fittingLines(double height)
{
    const double title = QFontMetricsF(titleFont()).lineSpacing();
    const double subtitle = QFontMetricsF(subtitleFont()).lineSpacing();
    const double room = height - 2 * insetY;
    // The time range before a second title line: a card with room for two lines shows both.
    Lines lines;
    lines.subtitle = showsSubtitle(height) && title + lineGap + subtitle <= room;
    if (titleLines(height) > 1 && 2 * title + (lines.subtitle ? lineGap + subtitle : 0) <= room)
        lines.titles = 2;
    return lines;
}

int titleLines(double height)
{
    return height > 40 ? 2 : 1;
}

bool showsSubtitle(double height)
{
    return height > 30;
}

// The entry's task and session pointers may be null; the text taken from them is then empty, or a
// fixed word stands in for the study label.
Style style(const GridEntry &entry, double height, const Theme &theme)
{
    const QString joint = u" · "_s;
    switch (entry.source) {
    case GridEntry::Source::event: {
        QString subtitle = range(entry);
        if (!entry.event.location.isEmpty())
            subtitle += joint + entry.event.location;
        subtitle += joint + entry.event.sourceTitle();
        return {
            entry.event.title, subtitle, EventColors::of(EventKinds::kind(entry.event), theme), theme.sel};
    }
    case GridEntry::Source::task: {
        QString prefix;
        // The done mark wins over the repeat mark, so a finished repeat copy shows only the tick
        // in its title.
        if (entry.task && entry.task->status() == TaskStatus::done)
            prefix = u"✓ "_s;
        else if (entry.repeatCopy)
            prefix = u"↻ "_s;
        const QString title = entry.task ? entry.task->title() : QString();
        return {prefix + title, range(entry) + joint + (entry.repeatCopy ? u"반복"_s : u"할 일"_s),
            theme.accent, theme.sel};
    }
    case GridEntry::Source::focus:
        return {u"집중 세션"_s, range(entry) + joint + (entry.session ? entry.session->title() : QString()),
            theme.accent, theme.accentSoft};
    case GridEntry::Source::study: {
        const QString label = entry.task ? Study::progressLabel(*entry.task) : QString();
        QString title = entry.task ? entry.task->title() : QString();
        // Up to 30 pixels showsSubtitle() rules out the second line, so the progress label moves
        // into the title. The limit here has to stay the opposite of the one there.
        if (height <= 30 && !label.isEmpty())
            title += joint + label;
        const QColor tint = entry.task ? ProjectColors::display(entry.task->colorHex(), theme) : theme.accent;
        return {title, range(entry) + joint + (label.isEmpty() ? u"공부"_s : label), tint,
            withAlpha(tint, theme.isDark ? 0.22 : 0.12)};
    }
    }
    return {};
}

void paint(QPainter &painter, const QRectF &card, const GridEntry &entry, const Theme &theme)
{
    const Style look = style(entry, card.height(), theme);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(card, 2, 2);
    painter.setClipPath(clip);
    // The page colour goes first because the card's fill can be translucent, as a study card's is;
    // without it the grid behind would show through.
    painter.fillRect(card, theme.bg);
    painter.fillRect(card, look.fill);
    painter.fillRect(QRectF(card.left(), card.top(), barWidth, card.height()), look.tint);

    const QFont font = titleFont();
    const QFont smallFont = subtitleFont();
    const double width = textWidth(card);
    const QStringList titles = titleText(look.title, card);
    const bool subtitle = fittingLines(card.height()).subtitle;
    const double titleHeight = QFontMetricsF(font).lineSpacing();
    const double subtitleHeight = QFontMetricsF(smallFont).lineSpacing();
    const double textHeight
        = std::max<qsizetype>(1, titles.size()) * titleHeight + (subtitle ? lineGap + subtitleHeight : 0);
    // Centred in a card taller than its text, inside the insets while they leave room for it; a card
    // too short for its one line even without them centres the line on the whole card.
    const double inset = std::clamp((card.height() - textHeight) / 2, 0.0, insetY);
    // The two parts add up to plain centring: a card of 60 with 28 of text gets (60 - 28 - 8) / 2
    // = 12 plus an inset of 4, which is 16 above and below. A card of 20 with 14 of text gets 0
    // plus an inset of 3.
    double y = card.top() + std::max(0.0, (card.height() - textHeight - 2 * insetY) / 2) + inset;
    const double x = card.left() + barWidth + insetX;
    painter.setPen(theme.text);
    painter.setFont(font);
    for (const QString &line : titles) {
        painter.drawText(QRectF(x, y, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleHeight;
    }
    if (subtitle) {
        y += lineGap;
        painter.setPen(theme.muted);
        painter.setFont(smallFont);
        painter.drawText(QRectF(x, y, width, subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(smallFont).elidedText(look.subtitle, Qt::ElideRight, width));
    }
    painter.restore();
}

} // namespace GridBlockView
