#include "ui/notes/preview_text.h"

#include "ui/design/theme.h"
#include "ui/notes/styled_format.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <cmath>

namespace {

// What a screen reader reads of a note text: the text itself, as it would of a label.
class PreviewTextAccessible : public QAccessibleWidget
{
public:
    explicit PreviewTextAccessible(PreviewText *text)
        : QAccessibleWidget(text, QAccessible::StaticText)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return static_cast<const PreviewText *>(widget())->plainText();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *accessibleText(const QString &className, QObject *object)
{
    if (className == QLatin1StringView(PreviewText::staticMetaObject.className()) && object->isWidgetType())
        return new PreviewTextAccessible(static_cast<PreviewText *>(object));
    return nullptr;
}

} // namespace

PreviewText::PreviewText(const StyledText &text, const QFont &font, const QColor &color, double gap,
    const Theme &theme, const QString &monoFamily, QWidget *parent)
    : QWidget(parent)
{
    m_document.setUndoRedoEnabled(false);
    m_document.setDocumentMargin(0);
    // Made only when an assistive technology asks, not for each of a preview's thousands of texts.
    static const bool accessible = [] {
        QAccessible::installFactory(accessibleText);
        return true;
    }();
    Q_UNUSED(accessible);
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true); // wrapped text is as tall as its width makes it
    setSizePolicy(policy);
    setText(text, font, color, gap, theme, monoFamily);
}

void PreviewText::setText(const StyledText &text, const QFont &font, const QColor &color, double gap,
    const Theme &theme, const QString &monoFamily)
{
    m_runs = text;
    m_color = color;
    m_gap = int(std::lround(gap));
    m_links.clear();
    m_selection = QTextCursor();
    m_focusedLink = -1;
    m_pressedLink.clear();
    m_laidOutWidth = -1;
    // A text shown again in the face it has keeps it, as the text it follows set it.
    if (!testAttribute(Qt::WA_SetFont) || this->font() != font)
        setFont(font);
    // Without a width the text is not laid out as it goes in, only once it is asked for at a width.
    m_document.setPageSize(QSizeF(0, 0));
    if (m_document.defaultFont() != font)
        m_document.setDefaultFont(font);
    // Emptied in place: clearing makes the document's frame and formats anew, much of the cost of
    // a paste over a long note, whose lines come to the views of the lines before. The formats of
    // the texts shown stay in the document, so every so often it is cleared all the same.
    const bool cleared = ++m_textsShown % textsPerClear == 0;
    if (cleared)
        m_document.clear();
    QTextCursor cursor(&m_document);
    // Within one edit the cursor moves without asking the layout where it stands.
    cursor.beginEditBlock();
    if (!cleared) {
        // Set rather than moved to: a move to the end asks the layout for the line it is on.
        cursor.setPosition(m_document.characterCount() - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Qt sets the gap after every line, the last one too; that last gap is no part of the text and
    // is left out of the height.
    QTextBlockFormat lines;
    lines.setLineHeight(gap, QTextBlockFormat::LineDistanceHeight);
    cursor.setBlockFormat(lines);
    QTextCharFormat plain;
    plain.setForeground(color);
    for (const StyledRun &run : text) {
        const int start = cursor.position();
        cursor.insertText(run.text, StyledFormat::of(run, theme, monoFamily, plain));
        if (run.link.isEmpty())
            continue;
        // Parts of one link in different faces are one stop for Tab.
        if (!m_links.isEmpty() && m_links.last().end == start && m_links.last().url == run.link)
            m_links.last().end = cursor.position();
        else
            m_links.append({start, cursor.position(), run.link});
    }
    cursor.endEditBlock();
    setFocusPolicy(m_links.isEmpty() ? Qt::ClickFocus : Qt::StrongFocus);
    updateGeometry();
    update();
}

QString PreviewText::plainText() const
{
    return m_document.toPlainText();
}

QString PreviewText::selectedText() const
{
    return m_selection.hasSelection() ? QTextDocumentFragment(m_selection).toPlainText() : QString();
}

void PreviewText::layOut(int width) const
{
    if (width == m_laidOutWidth)
        return;
    m_laidOutWidth = width;
    m_document.setTextWidth(std::max(width, 1));
}

int PreviewText::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    layOut(width - margins.left() - margins.right());
    const int text = int(std::ceil(m_document.size().height())) - m_gap;
    return std::max(text, 0) + margins.top() + margins.bottom();
}

QSize PreviewText::sizeHint() const
{
    if (m_laidOutWidth < 0)
        return minimumSizeHint();
    const QMargins margins = contentsMargins();
    return QSize(0, heightForWidth(m_laidOutWidth + margins.left() + margins.right()));
}

QSize PreviewText::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return QSize(0, fontMetrics().height() + margins.top() + margins.bottom());
}

void PreviewText::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    layOut(area.width());
    QPainter painter(this);
    painter.translate(area.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = QRectF(event->rect().translated(-area.topLeft()));
    QTextCharFormat marked;
    marked.setBackground(palette().brush(QPalette::Highlight));
    marked.setForeground(palette().brush(QPalette::HighlightedText));
    if (m_selection.hasSelection())
        context.selections.append({m_selection, marked});
    if (m_focusedLink >= 0) {
        QTextCursor link(&m_document);
        link.setPosition(m_links[m_focusedLink].start);
        link.setPosition(m_links[m_focusedLink].end, QTextCursor::KeepAnchor);
        context.selections.append({link, marked});
    }
    m_document.documentLayout()->draw(&painter, context);
}

int PreviewText::positionAt(const QPointF &point) const
{
    layOut(contentsRect().width());
    return m_document.documentLayout()->hitTest(point - contentsRect().topLeft(), Qt::FuzzyHit);
}

QString PreviewText::linkAt(const QPointF &point) const
{
    layOut(contentsRect().width());
    return m_document.documentLayout()->anchorAt(point - contentsRect().topLeft());
}

void PreviewText::selectSpan(int start, int end)
{
    m_selection = QTextCursor(&m_document);
    m_selection.setPosition(start);
    m_selection.setPosition(end, QTextCursor::KeepAnchor);
    update();
}

void PreviewText::copy(QClipboard::Mode mode) const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!m_selection.hasSelection() || (mode == QClipboard::Selection && !clipboard->supportsSelection()))
        return;
    clipboard->setText(selectedText(), mode);
}

void PreviewText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedLink = linkAt(event->position());
    m_dragged = false;
    m_focusedLink = -1;
    const int at = std::max(positionAt(event->position()), 0);
    selectSpan(at, at);
}

void PreviewText::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        setCursor(linkAt(event->position()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
        return;
    }
    const int at = positionAt(event->position());
    if (at < 0 || at == m_selection.position())
        return;
    m_selection.setPosition(at, QTextCursor::KeepAnchor);
    m_dragged = true;
    update();
}

void PreviewText::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QString link = std::exchange(m_pressedLink, QString());
    if (m_dragged) {
        copy(QClipboard::Selection);
        return;
    }
    // Last: the handler may take this text away.
    if (!link.isEmpty() && linkAt(event->position()) == link)
        Q_EMIT linkActivated(link);
}

void PreviewText::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    QTextCursor word(&m_document);
    word.setPosition(std::max(positionAt(event->position()), 0));
    word.select(QTextCursor::WordUnderCursor);
    m_selection = word;
    m_dragged = true; // no link opens on the second release
    copy(QClipboard::Selection);
    update();
}

void PreviewText::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        copy(QClipboard::Clipboard);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectSpan(0, int(m_document.characterCount() - 1));
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_focusedLink >= 0) {
        Q_EMIT linkActivated(m_links[m_focusedLink].url);
        return;
    }
    QWidget::keyPressEvent(event);
}

void PreviewText::focusInEvent(QFocusEvent *event)
{
    if (!m_links.isEmpty() && event->reason() == Qt::TabFocusReason)
        m_focusedLink = 0;
    else if (!m_links.isEmpty() && event->reason() == Qt::BacktabFocusReason)
        m_focusedLink = int(m_links.size() - 1);
    update();
    QWidget::focusInEvent(event);
}

void PreviewText::focusOutEvent(QFocusEvent *event)
{
    // A context menu or another window takes the focus for a moment; anything else ends the
    // selection.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        m_focusedLink = -1;
        m_selection = QTextCursor();
    }
    update();
    QWidget::focusOutEvent(event);
}

bool PreviewText::focusNextPrevChild(bool next)
{
    // Tab goes from link to link, then on to the next widget.
    const int to = m_focusedLink + (next ? 1 : -1);
    if (hasFocus() && m_focusedLink >= 0 && to >= 0 && to < m_links.size()) {
        m_focusedLink = to;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void PreviewText::contextMenuEvent(QContextMenuEvent *event)
{
    const QString link = linkAt(event->pos());
    QMenu menu;
    // Qt's own texts of a text view's menu, in the language Qt speaks here.
    QAction *copyText = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"));
    copyText->setEnabled(m_selection.hasSelection());
    QAction *copyLink = link.isEmpty()
        ? nullptr
        : menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Copy &Link Location"));
    menu.addSeparator();
    QAction *selectAll = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"));
    const QPointer<PreviewText> self(this);
    QAction *chosen = menu.exec(event->globalPos());
    if (!self || !chosen)
        return;
    if (chosen == copyText)
        copy(QClipboard::Clipboard);
    else if (chosen == copyLink)
        QGuiApplication::clipboard()->setText(link);
    else if (chosen == selectAll)
        selectSpan(0, int(m_document.characterCount() - 1));
}

void PreviewText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_document.setDefaultFont(font());
        m_laidOutWidth = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
