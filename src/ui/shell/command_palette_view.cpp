#include "ui/shell/command_palette_view.h"

#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/icons.h"
#include "ui/design/plain_label.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/shell/command_palette_row.h"
#include "ui/state/command_palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal cardRadius = 10;
constexpr int inputRowHeight = 50;
constexpr int shadowBlur = 25;
constexpr int shadowOffset = 12;
// The card the frame is drawn for: its rows between the corners of the shadow and of the outline
// are all alike, and row `frameMiddle` of them is the one stretched to any taller card.
constexpr int frameCardHeight = shadowOffset + 2 * int(cardRadius) + 6;
constexpr int frameMiddle = shadowOffset + int(cardRadius) + 2;

// The magnifying glass at the start of the input line.
constexpr int glassSize = 17;
const QString glassSymbol = u"magnifyingglass"_s;

// Labels that close the palette when clicked: "esc".
class ClickFilter : public QObject
{
public:
    ClickFilter(CommandPalette *palette, QObject *parent)
        : QObject(parent)
        , m_palette(palette)
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        m_palette->close();
        return true;
    }

private:
    CommandPalette *m_palette;
};

// The input line, which tells the line as it stands on screen: its text with the syllable an input
// method is composing (its preedit) at the cursor, so that a search follows every keystroke.
class PaletteInput : public QLineEdit
{
    Q_OBJECT

public:
    explicit PaletteInput(QWidget *parent)
        : QLineEdit(parent)
    {
        connect(this, &QLineEdit::textChanged, this, [this] {
            if (!m_composing)
                Q_EMIT shownChanged(shown());
        });
    }

    QString shown() const { return QString(text()).insert(cursorPosition(), m_preedit); }

Q_SIGNALS:
    void shownChanged(const QString &line);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        m_preedit = event->preeditString();
        m_composing = true;
        QLineEdit::inputMethodEvent(event);
        m_composing = false;
        Q_EMIT shownChanged(shown());
    }

private:
    QString m_preedit;
    bool m_composing = false; // within inputMethodEvent, which tells the line once it is done
};

} // namespace

CommandPaletteView::CommandPaletteView(
    const ShellEnvironment &environment, PaletteSearchIndex *index, QWidget *parent)
    : QWidget(parent)
    , m_palette(new CommandPalette(environment, index, this))
    , m_card(new QWidget(this))
    , m_glass(new QLabel(m_card))
    , m_input(new PaletteInput(m_card))
    , m_esc(PlainLabel::make(u"esc"_s, DesignFont::mono(10), m_card, PlainLabel::Tone::muted))
    , m_scroll(new QScrollArea(m_card))
    , m_rowsHost(new QWidget)
    , m_rowsLayout(new QVBoxLayout(m_rowsHost))
    , m_empty(PlainLabel::make(u"결과 없음"_s, DesignFont::body(13), m_rowsHost, PlainLabel::Tone::muted))
    , m_count(PlainLabel::make(QString(), DesignFont::mono(10), m_card, PlainLabel::Tone::muted))
{
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);

    m_card->setAttribute(Qt::WA_NoMousePropagation);
    m_glass->setPixmap(
        Icons::pixmap(glassSymbol, glassSize, ThemeScope::of(parent).muted, devicePixelRatioF()));
    m_input->setFrame(false);
    m_input->setPlaceholderText(u"검색 또는 명령…"_s);
    m_input->setFont(DesignFont::body(15));
    m_input->installEventFilter(this);
    m_esc->setCursor(Qt::PointingHandCursor);
    m_esc->installEventFilter(new ClickFilter(m_palette, m_esc));

    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(16, 0, 16, 0);
    inputRow->setSpacing(10);
    inputRow->addWidget(m_glass);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_esc);
    auto *inputHost = new QWidget(m_card);
    inputHost->setFixedHeight(inputRowHeight);
    inputHost->setLayout(inputRow);

    m_rowsLayout->setContentsMargins(0, 0, 0, 8);
    m_rowsLayout->setSpacing(0);
    // The label's own margin: a frame's contents margins are reset when it is polished.
    m_empty->setMargin(16);
    m_rowsLayout->addWidget(m_empty);
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(m_rowsHost);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 8, 16, 8);
    footer->addWidget(PlainLabel::make(
        u"↑↓ 이동 · ↵ 실행 · esc 닫기"_s, DesignFont::mono(10), m_card, PlainLabel::Tone::muted));
    footer->addStretch(1);
    footer->addWidget(m_count);

    // One pixel in from the outline, which is drawn around the card.
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(inputHost);
    column->addWidget(new Hairline(Qt::Horizontal, m_card));
    column->addWidget(m_scroll);
    column->addWidget(new Hairline(Qt::Horizontal, m_card));
    column->addLayout(footer);

    connect(static_cast<PaletteInput *>(m_input), &PaletteInput::shownChanged, m_palette,
        &CommandPalette::setQuery);
    connect(m_input, &QLineEdit::returnPressed, m_palette, &CommandPalette::run);
    connect(m_palette, &CommandPalette::resultsChanged, this, &CommandPaletteView::showResults);
    connect(m_palette, &CommandPalette::highlightedChanged, this, &CommandPaletteView::showHighlight);

    parent->installEventFilter(this);
    setGeometry(parent->rect());
    showResults();
}

QString CommandPaletteView::footerCount() const
{
    return m_count->text();
}

void CommandPaletteView::addRow()
{
    const int at = int(m_madeRows.size());
    auto *caption = new SectionLabel(QString(), m_rowsHost);
    caption->setContentsMargins(16, 10, 16, 4);
    auto *row = new CommandPaletteRow(m_rowsHost);
    connect(row, &CommandPaletteRow::clicked, this, [this, at] {
        m_palette->setHighlighted(at);
        m_palette->run();
    });
    // Before the text of an empty list and the stretch.
    m_rowsLayout->insertWidget(2 * at, caption);
    m_rowsLayout->insertWidget(2 * at + 1, row);
    m_captions.append(caption);
    m_madeRows.append(row);
}

void CommandPaletteView::showResults()
{
    // A list holds at most a few dozen rows. Each is shown or hidden at once so that the list's
    // height counts only those on show.
    const QList<CommandPalette::Item> &items = m_palette->results();
    while (m_madeRows.size() < items.size())
        addRow();
    for (qsizetype i = 0; i < m_madeRows.size(); ++i) {
        const bool shown = i < items.size();
        const bool startsSection = shown && (i == 0 || items.at(i).section != items.at(i - 1).section);
        if (shown)
            m_madeRows.at(i)->setTexts(items.at(i).glyph, items.at(i).title, items.at(i).detail);
        if (startsSection)
            m_captions.at(i)->setText(items.at(i).section);
        m_madeRows.at(i)->setVisible(shown);
        m_captions.at(i)->setVisible(startsSection);
    }
    m_rows = m_madeRows.first(items.size());
    m_empty->setVisible(items.isEmpty());
    m_count->setText(QString::number(items.size()) + u" RESULTS"_s);

    m_rowsLayout->activate();
    m_scroll->setFixedHeight(qMin(listMaxHeight, m_rowsLayout->sizeHint().height()));
    m_scroll->verticalScrollBar()->setValue(0);
    placeCard();
    showHighlight(m_palette->highlighted());
}

void CommandPaletteView::showHighlight(int index)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setActive(i == index);
    // The least movement that shows the row, without animation.
    if (index >= 0 && index < m_rows.size())
        m_scroll->ensureWidgetVisible(m_rows.at(index), 0, 0);
}

void CommandPaletteView::placeCard()
{
    const QRect before = m_card->geometry();
    const int width = qMin(cardMaxWidth, this->width() - 2 * cardSideMargin);
    m_card->setFixedWidth(qMax(0, width));
    m_card->adjustSize();
    m_card->move((this->width() - m_card->width()) / 2, cardTop);
    // The card's frame is all this view draws that changes: it is drawn again where the card was
    // and is, and not at all while the card keeps its place and size, so that a keystroke repaints
    // the card and not the whole window under the backdrop.
    if (m_card->geometry() != before)
        update(QRegion(frameArea(before)) + frameArea(m_card->geometry()));
}

QRect CommandPaletteView::frameArea(const QRect &card)
{
    return card.adjusted(-shadowBlur, -shadowBlur, shadowBlur, shadowBlur + shadowOffset);
}

bool CommandPaletteView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    } else if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Down) {
            m_palette->moveDown();
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            m_palette->moveUp();
            return true;
        }
        if (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Cancel)) {
            m_palette->close();
            return true;
        }
        // Focus stays in the line while the palette is up: the window behind it takes no keys.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & Qt::ControlModifier))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CommandPaletteView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        m_glass->setPixmap(
            Icons::pixmap(glassSymbol, glassSize, ThemeScope::of(this).muted, devicePixelRatioF()));
    QWidget::changeEvent(event);
}

void CommandPaletteView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void CommandPaletteView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    m_input->setFocus(Qt::PopupFocusReason);
}

void CommandPaletteView::mousePressEvent(QMouseEvent *)
{
    // Presses inside the card stop at the card; what reaches us fell on the backdrop.
    m_palette->close();
}

const QPixmap &CommandPaletteView::cardFrame(int width)
{
    const Theme theme = ThemeScope::of(this);
    const qreal ratio = devicePixelRatioF();
    const QString key = u"%1|%2|%3|%4"_s.arg(width).arg(theme.bg.rgba()).arg(theme.line.rgba()).arg(ratio);
    if (key == m_frameKey)
        return m_frame;
    m_frameKey = key;
    const QSize card(width, frameCardHeight);
    const QSize size(width + 2 * shadowBlur, frameCardHeight + 2 * shadowBlur + shadowOffset);
    m_frame = QPixmap((QSizeF(size) * ratio).toSize());
    m_frame.setDevicePixelRatio(ratio);
    m_frame.fill(Qt::transparent);
    QPainter painter(&m_frame);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(shadowBlur, shadowBlur), QSizeF(card));
    // A soft shadow, 12 down: rings that fade outwards stand in for a blur of 25.
    painter.setPen(Qt::NoPen);
    constexpr int rings = 12;
    for (int i = rings; i >= 1; --i) {
        const qreal grow = shadowBlur * qreal(i) / rings;
        const qreal alpha = 0.18 / rings * 1.6 * (1.0 - qreal(i - 1) / rings);
        painter.setBrush(QColor(0, 0, 0, qRound(255 * alpha)));
        painter.drawRoundedRect(box.translated(0, shadowOffset).adjusted(-grow, -grow, grow, grow),
            cardRadius + grow, cardRadius + grow);
    }
    painter.setBrush(theme.bg);
    painter.setPen(QPen(theme.line, 1));
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
    return m_frame;
}

void CommandPaletteView::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * (theme.isDark ? 0.45 : 0.15))));
    const QRect card = m_card->geometry();
    const QPixmap &frame = cardFrame(card.width());
    const qreal ratio = frame.devicePixelRatio();
    const int width = card.width() + 2 * shadowBlur;
    const int above = shadowBlur + frameMiddle; // the frame's rows above the stretched one
    const int below = frameCardHeight - frameMiddle - 1 + shadowBlur + shadowOffset;
    const int stretched = std::max(1, card.height() - frameCardHeight + 1);
    const QPoint origin = card.topLeft() - QPoint(shadowBlur, shadowBlur);
    painter.drawPixmap(QRect(origin, QSize(width, above)), frame, QRectF(0, 0, width * ratio, above * ratio));
    painter.drawPixmap(QRect(origin + QPoint(0, above), QSize(width, stretched)), frame,
        QRectF(0, above * ratio, width * ratio, ratio));
    painter.drawPixmap(QRect(origin + QPoint(0, above + stretched), QSize(width, below)), frame,
        QRectF(0, (above + 1) * ratio, width * ratio, below * ratio));
}

#include "command_palette_view.moc"
