/*
 * A plain-text field that reports its wrapped height to the layout around it, so it grows instead
 * of scrolling. A change in the document's size or the field's width calls updateGeometry(), and
 * the layout then asks for the hints again. Submitting and leaving are only signalled; what
 * follows is up to the receiver.
 */
#include "ui/notes/table_cell_editor.h"

#include "core/store/line_ends.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextDocument>
#include <cmath>
#include <memory>

TableCellEditor::TableCellEditor(QWidget *parent)
    : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab moves on to the next field instead of typing a tab character.
    setTabChangesFocus(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { updateGeometry(); });
}

void TableCellEditor::setText(const QString &text)
{
    // Setting the text would also clear the undo history, so equal text is left alone.
    if (toPlainText() != text)
        setPlainText(text);
}

int TableCellEditor::heightForWidth(int width) const
{
    // Measured on a copy: setting a trial width on the live document would lay it out anew and
    // could set off documentSizeChanged in the middle of a layout's question.
    const std::unique_ptr<QTextDocument> doc(document()->clone());
    doc->setTextWidth(width);
    const int height = int(std::ceil(doc->size().height()));
    return std::max(height, fontMetrics().height());
}

QSize TableCellEditor::sizeHint() const
{
    const int width = std::max(1, viewport()->width());
    return {fontMetrics().horizontalAdvance(toPlainText()) + 4, heightForWidth(width)};
}

QSize TableCellEditor::minimumSizeHint() const
{
    return {20, fontMetrics().height()};
}

void TableCellEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT submitted();
        // Key events arrive accepted, so without this the parent widgets would not get the key.
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TableCellEditor::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    // Moving in by keyboard puts the caret after the text, ready to add to it.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        moveCursor(QTextCursor::End);
}

void TableCellEditor::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    // A context menu of the field takes focus for a moment; that is no leaving.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT focusLost();
}

void TableCellEditor::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // Another width can wrap the text into more or fewer lines.
    updateGeometry();
}

void TableCellEditor::insertFromMimeData(const QMimeData *source)
{
    // Goes in at the caret in place of any selection; "a\nb" becomes "a b".
    if (source->hasText())
        insertPlainText(LineEnds::normalized(source->text()).replace(u'\n', u' '));
}
