#pragma once

#include <QWidget>

class QLabel;
class TableCellEditor;

// One cell of the table grid: its text shown as a label or edited in a text field, inset 10 × 7,
// 72 to 260 wide and at least 34 high, on `sel` in the header row and `bg` below, with a line along
// its right and bottom edges. It only shows and reports; the grid decides what a tap or an edit does.
class TableGridCell : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 72;
    static constexpr int maximumWidth = 260;
    static constexpr int minimumHeight = 34;

    TableGridCell(int row, int column, QWidget *parent = nullptr);

    int row() const { return m_row; }
    int column() const { return m_column; }
    // The cell stands in another row now (rows were put in or taken out above it).
    void setRow(int row);

    void setCellFont(const QFont &font);
    // Shows `html` (already escaped rich text) as the cell's text.
    void showText(const QString &html);
    // Opens the text field with `text`; keeps the field when it is open already.
    TableCellEditor *edit(const QString &text);
    bool isEditing() const { return m_editor != nullptr; }
    TableCellEditor *editor() const { return m_editor; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // A press and release on the cell that did not open a link.
    void tapped();
    void linkActivated(const QString &url);
    void menuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *content() const;
    int naturalWidth() const;

    int m_row;
    int m_column;
    QFont m_font;
    QLabel *m_label; // child: shown while not editing
    TableCellEditor *m_editor = nullptr; // child while editing
    bool m_linkFired = false; // the label opened a link during the current release
    // The label's text measured: its width on one line and its height at one width, kept until the
    // text or the font changes, since a grid asks every cell again whenever one of them changed.
    mutable int m_labelWidth = -1;
    mutable QSize m_labelHeight{-1, -1};
};
