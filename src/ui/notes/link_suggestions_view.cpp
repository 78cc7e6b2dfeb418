/*
 * Shows link candidates as a column of clickable rows under a header. Each showQuery() call throws
 * the old rows away, builds new ones and brings the view to the front. A click only emits a
 * signal, picked() with a title or dismissed(); hiding the view is left to its owner. The rows and
 * the "esc" button refuse focus, so clicking them leaves the keyboard where it was.
 */
#include "ui/notes/link_suggestions_view.h"

#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_items.h"
#include "ui/design/section_label.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/note_buttons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One candidate: its mark, its title cut to one line, and its kind at the right edge.
class SuggestionRow : public QAbstractButton
{
public:
    SuggestionRow(const LinkSuggestions::Candidate &candidate, QWidget *parent)
        : QAbstractButton(parent)
        , m_candidate(candidate)
    {
        // The painting reads m_candidate; this is the text the button reports to others.
        setText(candidate.title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // The width follows the layout while the height stays at that of sizeHint().
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The 12 pixels are the insets of 6 above and below that paintEvent takes off again.
        return QSize(LinkSuggestionsView::listWidth, DesignFont::lineHeight(DesignFont::body(13)) + 12);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const Theme theme = ThemeScope::of(this);
        // A pressed row is usually under the mouse too, so the pressed color is chosen first.
        if (underMouse() || isDown())
            p.fillRect(rect(), isDown() ? theme.sel : theme.hover);
        const QRect inner = rect().adjusted(10, 6, -10, -6);
        const QFont markFont = DesignFont::mono(11);
        const QFont kindFont = DesignFont::mono(9);
        const QFont titleFont = DesignFont::body(13);
        const QString mark = m_candidate.isTask ? u"☐"_s : u"▤"_s;
        const QString kind = m_candidate.isTask ? u"TASK"_s : u"NOTE"_s;
        const int markWidth = DesignFont::textWidth(markFont, mark);
        const int kindWidth = DesignFont::textWidth(kindFont, kind);
        p.setPen(theme.muted);
        p.setFont(markFont);
        p.drawText(QRect(inner.left(), inner.top(), markWidth, inner.height()), Qt::AlignVCenter, mark);
        p.setFont(kindFont);
        // QRect::right() is the last pixel inside, hence the + 1: with inner from 10 to 307 and a
        // kind 24 wide, the kind starts at 284 and ends at 307.
        p.drawText(QRect(inner.right() - kindWidth + 1, inner.top(), kindWidth, inner.height()),
            Qt::AlignVCenter | Qt::AlignRight, kind);
        // The title gets what the mark and the kind leave, less a gap of 8 on either side. In an
        // inner width of 298 with a mark of 10 and a kind of 24 that is 248 pixels.
        const QRect titleRect(inner.left() + markWidth + 8, inner.top(),
            inner.width() - markWidth - kindWidth - 16, inner.height());
        p.setFont(titleFont);
        p.setPen(theme.text);
        p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(titleFont).elidedText(m_candidate.title, Qt::ElideRight, titleRect.width()));
    }

    // The background depends on underMouse(), so entering and leaving must each ask for a repaint.
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }

private:
    LinkSuggestions::Candidate m_candidate;
};

} // namespace

LinkSuggestionsView::LinkSuggestionsView(QWidget *parent)
    : QWidget(parent)
    , m_header(new SectionLabel(QString(), this))
    , m_esc(new TextButton(u"esc"_s, DesignFont::mono(10), &Theme::muted, this))
{
    setFixedWidth(listWidth);
    auto *column = new QVBoxLayout(this);
    // One pixel is left free on each side, or the rows would paint over the border drawn in
    // paintEvent.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(10, 6, 10, 6);
    header->addWidget(m_header);
    header->addStretch(1);
    header->addWidget(m_esc);
    column->addLayout(header);
    column->addWidget(new Hairline(Qt::Horizontal, this));
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    column->addLayout(m_rowsLayout);
    m_esc->setFocusPolicy(Qt::NoFocus);
    connect(m_esc, &QAbstractButton::clicked, this, &LinkSuggestionsView::dismissed);
}

QString LinkSuggestionsView::headerText() const
{
    return m_header->text();
}

QAbstractButton *LinkSuggestionsView::escButton() const
{
    return m_esc;
}

void LinkSuggestionsView::showQuery(const QString &query, const QList<LinkSuggestions::Candidate> &candidates)
{
    m_header->setText(LinkSuggestions::header(query));
    // A click on a row may lead back here while that row is still emitting its signal, so the old
    // rows must not be destroyed on the spot.
    LayoutItems::clear(m_rowsLayout, LayoutItems::Disposal::later);
    m_rows.clear();
    // Stays null unless the new-link row is made below, so newLinkRow() never returns a row of the
    // last query.
    m_newLink = nullptr;
    for (const LinkSuggestions::Candidate &candidate : candidates) {
        auto *row = new SuggestionRow(candidate, this);
        // The lambda keeps its own copy, since the candidates belong to the caller and may be gone
        // by the time of the click.
        const QString title = candidate.title;
        connect(row, &QAbstractButton::clicked, this, [this, title] { Q_EMIT picked(title); });
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    if (LinkSuggestions::offersNewLink(query, candidates)) {
        auto *row
            = new TextButton(LinkSuggestions::newLinkText(query), DesignFont::body(12), &Theme::accent, this);
        row->setFrame(QMargins(10, 6, 10, 6), 0);
        row->setFocusPolicy(Qt::NoFocus);
        // The row's label and the title it emits come from separate functions: listeners get the
        // title, not the words shown.
        const QString title = LinkSuggestions::newLinkTitle(query);
        connect(row, &QAbstractButton::clicked, this, [this, title] { Q_EMIT picked(title); });
        // Aligned left, the row keeps its own width instead of stretching across the list.
        m_rowsLayout->addWidget(row, 0, Qt::AlignLeft);
        m_rows.append(row);
        m_newLink = row;
    }
    // Must follow the building of the rows: the width is fixed, but the height depends on how many
    // there are. Raising then puts the view above its siblings.
    adjustSize();
    show();
    raise();
}

void LinkSuggestionsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme theme = ThemeScope::of(this);
    // Fill and border share one rectangle and radius, so that their corners match.
    Squircle::fill(p, QRectF(rect()), 6, theme.bg);
    Squircle::strokeInside(p, QRectF(rect()), 6, theme.line);
}
