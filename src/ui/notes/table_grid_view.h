#pragma once

#include "core/notes/note_font_settings.h"
#include "core/notes/styled_run.h"
#include "core/notes/table_format.h"

#include <QFont>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;
class QScrollArea;
class QTextLayout;
class TableCellEditor;

// A pipe table shown as a grid of cells, with a context menu on every cell to put in and take out
// rows and columns or the whole table, and two "+" bars that add a row or a column. The grid never
// touches note text: it shows the rows it is given, squared up, and reports every changed row list,
// whole, through rowsChanged; its owner writes the rows back.
//
// The cells are painted, not made of widgets: the grid keeps each row's height and each column's
// width, paints the rows in view, and measures again only the rows that changed. Each cell is inset
// 10 × 7, 72 to 260 wide and at least 34 high, on `sel` in the header row and `bg` below, with a
// line along its right and bottom edges. One text field (TableCellEditor) opens over the cell being
// edited.
//
// Always editing (the table sheet): the field follows the current cell (a click, Tab and
// Shift+Tab move it), and each keystroke reports. Otherwise (the preview) cells show their text
// styled by `inline`, and a tap opens one cell at a time; the cell reports once when it closes
// (Return, a tap elsewhere, focus leaving), and only if its text changed.
class TableGridView : public QWidget
{
    Q_OBJECT

public:
    using Rows = TableFormat::Rows;
    using Inline = std::function<StyledText(QStringView)>;

    struct Cell
    {
        int row = 0; // row 0 is the header
        int column = 0;
        bool operator==(const Cell &) const = default;
    };

    static constexpr int minimumCellWidth = 72;
    static constexpr int maximumCellWidth = 260;
    static constexpr int minimumCellHeight = 34;

    // Texts of the add bars and of the cell menu.
    static inline const QString addRowText = QStringLiteral("행 추가");
    static inline const QString addColumnText = QStringLiteral("열 추가");
    static inline const QString rowAboveText = QStringLiteral("위에 행 넣기");
    static inline const QString rowBelowText = QStringLiteral("아래에 행 넣기");
    static inline const QString columnLeftText = QStringLiteral("왼쪽에 열 넣기");
    static inline const QString columnRightText = QStringLiteral("오른쪽에 열 넣기");
    static inline const QString deleteRowText = QStringLiteral("행 지우기");
    static inline const QString deleteColumnText = QStringLiteral("열 지우기");
    static inline const QString deleteTableText = QStringLiteral("표 지우기");

    explicit TableGridView(bool alwaysEditing, QWidget *parent = nullptr);
    ~TableGridView() override;

    // What was typed into the open cell of a tapped grid: the cell, the text and the caret, the rows
    // it was typed over, and whether its field had focus.
    struct Draft
    {
        Cell cell;
        QString text;
        int caret = 0;
        Rows rows;
        bool focused = false;
    };

    // Shows `rows`, measuring again only the rows that differ from those shown; rows put in or
    // taken out move the rows below without measuring them. A cell being edited follows its cell
    // (TableGrid::following), its field keeping its text, caret and focus; when the rows lost its
    // row or column, the field closes and, once the rows are shown, what was typed there is
    // reported kept in them (TableGrid::keepingDraft). In the sheet the field stays in the column it
    // stood in while that column is there.
    void setRows(const Rows &rows);
    Rows rows() const { return m_rows; }
    void setFonts(const NoteFontSettings &fonts);
    // How a shown cell styles its text; by default the plain text.
    void setInline(Inline styling);

    bool alwaysEditing() const { return m_alwaysEditing; }
    std::optional<Cell> editingCell() const { return m_editing; }
    // The open cell's text field; hidden while no cell is open.
    TableCellEditor *editor() const { return m_editor; }
    // The painted grid, in whose coordinates cellRect and cellAt stand.
    QWidget *sheet() const { return m_sheet; }
    // Where a cell is painted, its lines included; empty outside the table.
    QRect cellRect(Cell cell) const;
    // The cell under a point of the sheet.
    std::optional<Cell> cellAt(const QPoint &pos) const;
    // The text a cell shows, as plain text.
    QString shownText(Cell cell) const;
    // How many rows were measured since the grid was made (for measurements).
    qsizetype rowsMeasured() const { return m_rowsMeasured; }

    // Opens `cell` for editing with its text, closing the open cell first (tap-to-edit mode); in
    // always-editing mode moves the field there.
    void startEditing(Cell cell);
    // Closes `cell` if it is the one being edited and reports its text when it changed.
    void commit(Cell cell);
    // The open cell's draft, in tap-to-edit mode; none while no cell is open.
    std::optional<Draft> draft() const;
    // Closes the open cell and reports what was typed there when it changed the cell.
    void commitDraft();
    // Closes the open cell without reporting what was typed there: the caller has taken draft() or
    // means to drop it.
    void discardDraft();
    // Opens the cell `draft` was typed into where the rows shown hold it now, the draft in its field
    // at its caret, taking focus back when the draft had it. When the rows shown lost its row or
    // column, opens nothing and reports the rows with the draft kept in them, if it changed its
    // cell.
    void resumeDraft(const Draft &draft);
    // The items of a cell's context menu, in order; each reports as it is triggered.
    QList<QAction *> menuActions(Cell cell, QObject *parent);
    // What the add bars report.
    void addRow();
    void addColumn();

Q_SIGNALS:
    void rowsChanged(const TableFormat::Rows &rows);
    // A link in a shown cell was tapped.
    void linkActivated(const QString &url);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One shown cell measured: its styled text, its width on one line, and the height of its
    // text at the width it wraps at (0 while it fits on one line).
    struct Measured
    {
        StyledText styled;
        int natural = 0;
        int height = 0;
        int wrapWidth = 0;
    };

    void measureRow(qsizetype row);
    Measured measureCell(qsizetype row, qsizetype column, int innerWidth) const;
    // The widths of the columns from their cells' natural widths, the heights of rows [from, to)
    // and the tops of the rows from `from` on, then the sheet's size. A column whose width changed
    // lays out again the texts that wrap in it, and every row is placed.
    void placeRows(qsizetype from, qsizetype to);
    void placeEditor();
    void fitScrollHeight();
    void remeasureAll();
    // The note font 2 points smaller than the note text, never under 12, bold in the header row.
    const QFont &cellFont(qsizetype row) const;
    void takeFonts();
    int innerWidth(qsizetype column) const;
    // The laid-out text of a shown cell, at the width of its column, for painting and for links.
    void layOut(QTextLayout &layout, Cell cell) const;
    QString linkAt(const QPoint &pos) const;
    void paintSheet(QPainter &painter, const QRect &exposed) const;
    // Puts the field over `cell` with the cell's text, without taking focus.
    void openField(Cell cell);
    // Shows `rows` as setRows() does, the open cell already followed.
    void showRows(const Rows &rows);
    // The field goes, and what was typed in it with it: the caller has taken it.
    void discardField();
    void onTyped();
    void showMenu(Cell cell, const QPoint &globalPos);
    // The rows with the open cell's typing in them: what the menu and the add bars start from, so a
    // row or column added while a cell is open keeps what was typed there.
    Rows rowsWithDraft() const;
    void report(const Rows &rows);

    bool m_alwaysEditing;
    Rows m_rows; // as given
    Rows m_shown; // m_rows squared up, as the cells show them
    qsizetype m_columns = 1;
    NoteFontSettings m_fonts;
    QFont m_headerFont;
    QFont m_bodyFont;
    Inline m_inline;
    std::optional<Cell> m_editing;
    QString m_draft;

    QList<QList<Measured>> m_measured; // by row, then column
    QList<int> m_heights; // by row
    QList<int> m_tops; // by row, and one more for the bottom
    QList<int> m_widths; // by column
    QList<int> m_lefts; // by column, and one more for the right edge
    qsizetype m_rowsMeasured = 0;

    QScrollArea *m_scroll; // child
    QWidget *m_sheet; // inside m_scroll
    TableCellEditor *m_editor; // child of m_sheet
    QString m_pressedLink; // the link a press came down on
    std::optional<Cell> m_pressedCell;
};
