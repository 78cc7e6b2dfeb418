#pragma once

#include "core/notes/note_font_settings.h"
#include "core/notes/styled_run.h"
#include "core/notes/table_format.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class QGridLayout;
class QScrollArea;
class TableGridCell;

// A pipe table shown as a grid of cells, with a context menu on every cell to put in and take out
// rows and columns or the whole table, and two "+" bars that add a row or a column. The grid never
// touches note text: it shows the rows it is given, squared up, and reports every changed row list,
// whole, through rowsChanged; its owner writes the rows back.
//
// Always editing (the table sheet): every cell is a text field, and each keystroke reports. Otherwise
// (the preview) cells show their text styled by `inline`, and a tap opens one cell at a time; the cell
// reports once when it closes (Return, a tap elsewhere, focus leaving), and only if its text changed.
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

    // Shows `rows`. Cells keep their widgets while the shape stays, so a field being typed in keeps its
    // caret and focus; a cell being edited stays open while it exists.
    void setRows(const Rows &rows);
    Rows rows() const { return m_rows; }
    void setFonts(const NoteFontSettings &fonts);
    // How a shown cell styles its text; by default the plain text.
    void setInline(Inline styling);

    bool alwaysEditing() const { return m_alwaysEditing; }
    std::optional<Cell> editingCell() const { return m_editing; }
    TableGridCell *cellAt(Cell cell) const;

    // Opens `cell` for editing with its text (tap-to-edit mode), closing the open cell first.
    void startEditing(Cell cell);
    // Closes `cell` if it is the one being edited and reports its text when it changed.
    void commit(Cell cell);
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
    void rebuildCells();
    // Cells for the rows of m_shown where the shape changed by rows alone: the rows above and below
    // the change keep their cells, moved to their new rows, and only the rows between are shown
    // anew. False, having done nothing, where that does not hold.
    bool moveRows(const Rows &before);
    TableGridCell *makeCell(int row, int column);
    void fitScrollHeight();
    void refreshCell(TableGridCell *cell);
    QFont cellFont(int row) const;
    // The rows with the open cell's typing in them: what the menu and the add bars start from, so a
    // row or column added while a cell is open keeps what was typed there.
    Rows rowsWithDraft() const;
    void report(const Rows &rows);

    bool m_alwaysEditing;
    Rows m_rows; // as given
    Rows m_shown; // m_rows squared up, as the cells show them
    NoteFontSettings m_fonts;
    Inline m_inline;
    std::optional<Cell> m_editing;
    QString m_draft;

    QScrollArea *m_scroll; // child
    QWidget *m_grid; // inside m_scroll
    QGridLayout *m_gridLayout; // of m_grid
    QList<TableGridCell *> m_cells; // children of m_grid, row by row
    qsizetype m_shownRows = -1;
    qsizetype m_shownColumns = -1;
};
