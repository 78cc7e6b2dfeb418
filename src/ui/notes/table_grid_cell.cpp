/*
 * Shows one table cell as a widget that holds either a rich-text label or, once edit is called, a
 * text field in the same layout, until showText brings the label back. Layouts read its size
 * through sizeHint and heightForWidth, which measure whichever of the two is in place and keep the
 * label's measures until its text or font changes. Clicks on the inset come through the cell's own
 * handlers and clicks on the label through the event filter; both leave as the same signals.
 */
#include "ui/notes/table_grid_cell.h"

#include "ui/design/theme_scope.h"
#include "ui/notes/table_cell_editor.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QMargins inset(10, 7, 10, 7);

} // namespace

TableGridCell::TableGridCell(int row, int column, QWidget *parent)
    : QWidget(parent)
    , m_row(row)
    , m_column(column)
    , m_label(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset);
    layout->setSpacing(0);
    m_label->setTextFormat(Qt::RichText);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    m_label->setOpenExternalLinks(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_label->setSizePolicy(policy);
    // The filter sees the label's events before the label does, which the telling apart of taps
    // and links in eventFilter depends on.
    m_label->installEventFilter(this);
    layout->addWidget(m_label);
    connect(m_label, &QLabel::linkActivated, this, [this](const QString &url) {
        m_linkFired = true;
        Q_EMIT linkActivated(url);
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumSize(minimumWidth, minimumHeight);
    setMaximumWidth(maximumWidth);
}

void TableGridCell::setRow(int row)
{
    if (row == m_row)
        return;
    m_row = row;
    update(); // the header row has a fill of its own
}

void TableGridCell::setCellFont(const QFont &font)
{
    m_font = font;
    m_label->setFont(font);
    // A negative width marks a measure as stale; naturalWidth and heightForWidth fill them in
    // again when next asked.
    m_labelWidth = -1;
    m_labelHeight = {-1, -1};
    if (m_editor)
        m_editor->setFont(font);
    updateGeometry();
}

void TableGridCell::showText(const QString &html)
{
    if (html != m_label->text()) {
        m_label->setText(html);
        m_labelWidth = -1;
        m_labelHeight = {-1, -1};
    }
    if (m_editor) {
        m_editor->hide();
        // Deleted later, since this call may come out of one of the field's own signals; m_editor
        // is cleared at once, so isEditing is false from here on.
        m_editor->deleteLater();
        m_editor = nullptr;
        m_label->show();
    }
    updateGeometry();
}

TableCellEditor *TableGridCell::edit(const QString &text)
{
    if (!m_editor) {
        m_editor = new TableCellEditor(this);
        m_editor->setFont(m_font);
        connect(m_editor, &QTextEdit::textChanged, this, [this] { updateGeometry(); });
        m_editor->viewport()->installEventFilter(this);
        layout()->addWidget(m_editor);
        m_label->hide();
    }
    // A field that was open already loses what was typed in it to `text`.
    m_editor->setText(text);
    updateGeometry();
    return m_editor;
}

QWidget *TableGridCell::content() const
{
    return m_editor ? static_cast<QWidget *>(m_editor) : m_label;
}

int TableGridCell::naturalWidth() const
{
    // The width of the text on one line; longer texts wrap at the widest cell.
    if (m_editor)
        return QFontMetrics(m_font).horizontalAdvance(m_editor->text()) + 6;
    if (m_labelWidth < 0) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(m_font);
        doc.setHtml(m_label->text());
        m_labelWidth = int(std::ceil(doc.idealWidth()));
    }
    return m_labelWidth;
}

QSize TableGridCell::sizeHint() const
{
    // A text 40 wide asks for 60 with the insets and gets 72; one of 300 asks for 320 and gets
    // 260, so it wraps in 240.
    const int width = std::clamp(naturalWidth() + inset.left() + inset.right(), minimumWidth, maximumWidth);
    return {width, std::max(minimumHeight, heightForWidth(width))};
}

QSize TableGridCell::minimumSizeHint() const
{
    return {minimumWidth, minimumHeight};
}

int TableGridCell::heightForWidth(int width) const
{
    // At least 1, so a width smaller than the insets still leaves something to wrap in. A label 18
    // high makes 32 with the insets and is raised to 34; one of 40 makes 54.
    const int inner = std::max(1, width - inset.left() - inset.right());
    int height = 0;
    if (m_editor) {
        height
            = m_editor->hasHeightForWidth() ? m_editor->heightForWidth(inner) : m_editor->sizeHint().height();
    } else {
        if (m_labelHeight.width() != inner)
            m_labelHeight = {inner, m_label->heightForWidth(inner)};
        height = m_labelHeight.height();
    }
    return std::max(minimumHeight, height + inset.top() + inset.bottom());
}

void TableGridCell::paintEvent(QPaintEvent *)
{
    const Theme theme = ThemeScope::of(this);
    QPainter p(this);
    p.fillRect(rect(), m_row == 0 ? theme.sel : theme.bg);
    // Right and bottom only, so that neighbours share a line one pixel wide instead of doubling
    // it.
    p.fillRect(QRect(width() - 1, 0, 1, height()), theme.line);
    p.fillRect(QRect(0, height() - 1, width(), 1), theme.line);
}

void TableGridCell::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that ends outside the cell, after dragging away, is no tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

void TableGridCell::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT menuRequested(event->globalPos());
    event->accept();
}

bool TableGridCell::eventFilter(QObject *watched, QEvent *event)
{
    // The cell's menu, not the text's own, wherever in the cell the right click lands.
    const bool text = watched == m_label || (m_editor && watched == m_editor->viewport());
    if (text && event->type() == QEvent::ContextMenu) {
        Q_EMIT menuRequested(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The label reports a link during this very release; only a release that opened no link
        // is a tap on the cell.
        m_linkFired = false;
        // The zero delay runs after this release has gone on to the label, so linkActivated has
        // had its chance to set m_linkFired.
        QTimer::singleShot(0, this, [this] {
            if (!m_linkFired)
                Q_EMIT tapped();
            m_linkFired = false;
        });
    }
    return QWidget::eventFilter(watched, event);
}
