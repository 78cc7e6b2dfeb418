#include "ui/notes/preview_block_views.h"

#include "core/notes/inline_markdown.h"
#include "core/notes/preview_inline.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/preview_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using PreviewBlocks::Block;

namespace {

using Kind = Block::Kind;

// The bar beside a quote: 2 wide, as tall as the quoted text, in `line`.
class QuoteBar : public QWidget
{
public:
    explicit QuoteBar(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedWidth(2);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), ThemeScope::of(this).line); }
};

// The bullet of an item: a dot in `muted` on the text's x-height, drawn rather than set as "•",
// which the interface face leaves blank.
class BulletMark : public QWidget
{
public:
    explicit BulletMark(QWidget *parent = nullptr)
        : QWidget(parent)
        , m_metrics(font())
    { }

    void setMarkFont(const QFont &font)
    {
        m_metrics = QFontMetricsF(font);
        setFixedSize(int(m_metrics.horizontalAdvance(u'•')), int(m_metrics.height()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeScope::of(this).muted);
        const qreal diameter = std::max(4.0, m_metrics.xHeight() * 0.55);
        const QPointF centre(width() / 2.0, m_metrics.ascent() - m_metrics.xHeight() / 2.0);
        p.drawEllipse(centre, diameter / 2, diameter / 2);
    }

private:
    QFontMetricsF m_metrics;
};

// A rounded plate behind its children: filled with `sel` (code) or outlined in `line` (the hint).
class Plate : public QWidget
{
public:
    enum class Style { filled, outlined };

    Plate(Style style, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_style(style)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const Theme theme = ThemeScope::of(this);
        if (m_style == Style::filled)
            Squircle::fill(p, QRectF(rect()), 4, theme.sel);
        else
            Squircle::strokeInside(p, QRectF(rect()), 4, theme.line);
    }

private:
    Style m_style;
};

StyledText struck(StyledText text)
{
    for (StyledRun &run : text)
        run.strikethrough = true;
    return text;
}

void dispose(QWidget *view)
{
    view->hide();
    view->deleteLater();
}

// Which views can show a block: those of its kind, and for a check item those whose box shows the
// same state, so that no box ticks or unticks on its way to another line.
int spareKey(Kind kind, bool done)
{
    return int(kind) * 2 + (kind == Kind::check && done ? 1 : 0);
}

// A row of a mark and a note text: `row` when one is given to show again, else a new row whose
// mark `addMark` puts in; its text comes after the mark.
QWidget *markRow(
    QWidget *row, QWidget *parent, int spacing, const std::function<void(QHBoxLayout *)> &addMark)
{
    if (row)
        return row;
    row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    addMark(layout);
    return row;
}

// The row's text: its last item, once it has one.
PreviewText *rowText(QWidget *row)
{
    QLayout *layout = row->layout();
    return layout->count() > 1 ? static_cast<PreviewText *>(layout->itemAt(layout->count() - 1)->widget())
                               : nullptr;
}

} // namespace

PreviewBlockViews::PreviewBlockViews(QObject *parent)
    : QObject(parent)
{ }

void PreviewBlockViews::setLook(const PreviewFonts &fonts, const Theme &theme)
{
    m_fonts = fonts;
    m_theme = theme;
}

void PreviewBlockViews::spare(const QList<QWidget *> &views, const QList<Kind> &kinds)
{
    for (qsizetype i = 0; i < views.size(); ++i) {
        // A block whose view was never made leaves none.
        if (!views[i])
            continue;
        const Kind kind = i < kinds.size() ? kinds[i] : Kind::table;
        // A table's frame goes; its grid is kept apart by table.
        if (kind == Kind::table) {
            dispose(views[i]);
            continue;
        }
        const auto *box = kind == Kind::check ? views[i]->findChild<MonoCheckbox *>() : nullptr;
        m_spares[spareKey(kind, box && box->isChecked())][views[i]->parentWidget()].append(views[i]);
    }
}

void PreviewBlockViews::disposeSpares()
{
    for (const QHash<QWidget *, QList<QWidget *>> &hosts : std::as_const(m_spares)) {
        for (const QList<QWidget *> &views : hosts) {
            for (QWidget *view : views)
                dispose(view);
        }
    }
    m_spares.clear();
}

QWidget *PreviewBlockViews::make(const Block &block, bool done, QWidget *parent)
{
    // One in the host the block goes to stays as it is shown; one from another host moves there.
    QWidget *reused = nullptr;
    const auto kind = m_spares.find(spareKey(block.kind, block.kind == Kind::check && done));
    if (kind != m_spares.end()) {
        auto host = kind->find(parent);
        if (host == kind->end())
            host = kind->begin();
        reused = host->takeFirst();
        if (host->isEmpty())
            kind->erase(host);
        if (kind->isEmpty())
            m_spares.erase(kind);
    }
    if (reused && reused->parentWidget() != parent)
        reused->setParent(parent);
    QWidget *view = blockView(block, done, reused, parent);
    if (block.kind == Kind::heading)
        view->setContentsMargins(0, m_fonts.headingRoom(block.level), 0, 0);
    return view;
}

QWidget *PreviewBlockViews::hintPlate(const QString &text) const
{
    auto *plate = new Plate(Plate::Style::outlined);
    auto *hint = new QLabel(text, plate);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setFont(DesignFont::body(13));
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, m_theme.accent);
    hint->setPalette(palette);
    auto *plateLayout = new QVBoxLayout(plate);
    plateLayout->setContentsMargins(12, 10, 12, 10);
    plateLayout->addWidget(hint);
    return plate;
}

PreviewText *PreviewBlockViews::textLabel(PreviewText *text, QStringView markdown, const QFont &font,
    const QColor &color, double gap, QWidget *parent, bool strike)
{
    StyledText styled = PreviewInline::styled(markdown);
    if (strike)
        styled = struck(std::move(styled));
    if (text) {
        text->setText(styled, font, color, gap, m_theme, m_fonts.mono().family());
        return text;
    }
    text = new PreviewText(styled, font, color, gap, m_theme, m_fonts.mono().family(), parent);
    connect(text, &PreviewText::linkActivated, this, &PreviewBlockViews::linkActivated);
    return text;
}

void PreviewBlockViews::setRowText(
    QWidget *row, QStringView markdown, const QFont &font, const QColor &color, double gap, bool strike)
{
    PreviewText *shown = rowText(row);
    PreviewText *text = textLabel(shown, markdown, font, color, gap, row, strike);
    if (!shown)
        static_cast<QHBoxLayout *>(row->layout())->addWidget(text, 1);
}

QWidget *PreviewBlockViews::blockView(const Block &block, bool done, QWidget *reused, QWidget *parent)
{
    const Theme &theme = m_theme;
    const QFont body = m_fonts.body();
    const QFont mono = m_fonts.mono();
    const double lineGap = m_fonts.lineGap();
    switch (block.kind) {
    case Kind::heading:
        return textLabel(static_cast<PreviewText *>(reused), block.text,
            m_fonts.body(m_fonts.headingSize(block.level), QFont::DemiBold), theme.text, 0, parent);

    case Kind::check: {
        QWidget *row = markRow(reused, parent, 10, [this](QHBoxLayout *layout) {
            QWidget *item = layout->parentWidget();
            auto *box = new MonoCheckbox(13, item);
            box->setCursor(Qt::PointingHandCursor);
            // The row may move to another line while it stays on screen, or show another line
            // later: the owner finds its block at the tap, and the box shows the state it stands for.
            connect(box, &QAbstractButton::clicked, this,
                [this, item, box] { Q_EMIT checkTapped(item, !box->isChecked()); });
            auto *boxColumn = new QVBoxLayout;
            boxColumn->addWidget(box);
            boxColumn->addStretch(1);
            layout->addLayout(boxColumn);
        });
        row->layout()->setContentsMargins(block.indent * PreviewFonts::indentStep, 0, 0, 0);
        row->findChild<MonoCheckbox *>()->setChecked(done);
        // The box sits on the first line: its bottom edge 2 below the text's first baseline.
        row->layout()->itemAt(0)->layout()->setContentsMargins(
            0, std::max(0, QFontMetrics(body).ascent() + 2 - 13), 0, 0);
        setRowText(row, block.text, body, done ? theme.muted : theme.text, lineGap, done);
        return row;
    }

    case Kind::bullet: {
        QWidget *row = markRow(reused, parent, 8, [](QHBoxLayout *layout) {
            layout->addWidget(new BulletMark(layout->parentWidget()), 0, Qt::AlignTop);
        });
        row->layout()->setContentsMargins(block.indent * PreviewFonts::indentStep, 0, 0, 0);
        static_cast<BulletMark *>(row->layout()->itemAt(0)->widget())->setMarkFont(body);
        setRowText(row, block.text, body, theme.text, lineGap);
        return row;
    }

    case Kind::numbered: {
        QWidget *row = markRow(reused, parent, 8, [](QHBoxLayout *layout) {
            auto *number = new QLabel(layout->parentWidget());
            number->setTextFormat(Qt::PlainText);
            number->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            number->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            layout->addWidget(number, 0, Qt::AlignTop);
        });
        auto *number = static_cast<QLabel *>(row->layout()->itemAt(0)->widget());
        number->setText(block.number);
        number->setFont(mono);
        QPalette palette = number->palette();
        palette.setColor(QPalette::WindowText, theme.muted);
        number->setPalette(palette);
        // The number sits on the first baseline of the text.
        const int drop = QFontMetrics(body).ascent() - QFontMetrics(mono).ascent();
        number->setContentsMargins(0, std::max(0, drop), 0, 0);
        setRowText(row, block.text, body, theme.text, lineGap);
        return row;
    }

    case Kind::quote: {
        QWidget *row = markRow(reused, parent, 10,
            [](QHBoxLayout *layout) { layout->addWidget(new QuoteBar(layout->parentWidget())); });
        setRowText(row, block.text, body, theme.muted, 0);
        return row;
    }

    case Kind::code: {
        QWidget *plate = reused;
        if (!plate) {
            plate = new Plate(Plate::Style::filled, parent);
            auto *code = new QLabel(plate);
            code->setTextFormat(Qt::PlainText);
            code->setTextInteractionFlags(Qt::TextSelectableByMouse);
            code->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            auto *plateLayout = new QVBoxLayout(plate);
            plateLayout->setContentsMargins(10, 10, 10, 10);
            plateLayout->addWidget(code);
        }
        auto *code = static_cast<QLabel *>(plate->layout()->itemAt(0)->widget());
        code->setText(InlineMarkdown::shownCharacters(block.text));
        code->setFont(mono);
        return plate;
    }

    case Kind::paragraph:
        return textLabel(static_cast<PreviewText *>(reused), block.text, body, theme.text, lineGap, parent);

    case Kind::table: // framed by PreviewTables, which keeps grids across redraws
    case Kind::blank:
        break;
    }
    if (reused)
        return reused;
    auto *spacer = new QWidget(parent);
    spacer->setFixedHeight(2);
    return spacer;
}
