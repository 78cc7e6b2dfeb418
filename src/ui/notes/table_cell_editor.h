#pragma once

#include <QTextEdit>

// The text field of one table cell: plain text, no frame, wrapping inside the cell and growing
// downwards with its text. Return and Enter submit instead of breaking the line, and the key goes on
// to the window (a sheet's default action); leaving the field is reported too.
class TableCellEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit TableCellEditor(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // Sets the text unless the field already holds it, so typing keeps its caret.
    void setText(const QString &text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted();
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A cell is one line of its table: pasted line feeds arrive as spaces.
    void insertFromMimeData(const QMimeData *source) override;
};
