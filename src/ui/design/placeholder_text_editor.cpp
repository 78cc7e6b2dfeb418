#include "ui/design/placeholder_text_editor.h"

#include "ui/design/design_font.h"

#include <QTextBlock>
#include <QTextCursor>

TextEditorWithPlaceholder::TextEditorWithPlaceholder(
    const QString &placeholder, double designSize, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_designSize(designSize)
{
    setFrameShape(QFrame::NoFrame);
    setFont(DesignFont::body(designSize));
    setPlaceholderText(placeholder);
    setTabChangesFocus(true);
    // The text starts at the frame's edge, where a hint beside it would.
    document()->setDocumentMargin(0);
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    viewport()->setAutoFillBackground(false);
    applyLineSpacing();
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_setting)
            Q_EMIT textEdited(toPlainText());
    });
}

void TextEditorWithPlaceholder::setText(const QString &text)
{
    if (text == toPlainText())
        return;
    m_setting = true;
    setPlainText(text);
    applyLineSpacing();
    m_setting = false;
}

void TextEditorWithPlaceholder::applyLineSpacing()
{
    // Blocks made by typing or pasting take the format of the block they split, so setting it on
    // the whole text once is enough.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format = cursor.blockFormat();
    format.setLineHeight(m_designSize / 2, QTextBlockFormat::LineDistanceHeight);
    // A format step of ours is no edit the user could undo.
    const bool modified = document()->isModified();
    document()->setUndoRedoEnabled(false);
    cursor.mergeBlockFormat(format);
    document()->setUndoRedoEnabled(true);
    document()->setModified(modified);
}
