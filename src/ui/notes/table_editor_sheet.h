#pragma once

#include "core/notes/table_format.h"

#include <QDialog>

class Clock;
class Note;
struct NoteFontSettings;
class TableGridView;

// The modal sheet "표 편집": the n-th table of a note in a grid whose cells are all open for typing.
// Edits stay in the sheet until "완료" (or Return) writes the table back into the note; "표 지우기"
// in a cell menu removes the table from the note at once and closes the sheet. There is no cancel:
// the note changes only when the sheet saves, and closing the window saves too, so no typing is lost.
// The note may change elsewhere while the sheet is open (a sync): the rows go back to their table
// wherever it went, or beside it when it changed or went meanwhile (TableFormat::writingBack).
class TableEditorSheet : public QDialog
{
    Q_OBJECT

public:
    static inline const QString titleText = QStringLiteral("표 편집");
    static inline const QString doneText = QStringLiteral("완료");
    static inline const QString helpText
        = QStringLiteral("칸을 눌러 고치고, 오른쪽·아래 + 로 열과 행을 늘립니다. 칸을 길게 누르면 "
                         "넣기·지우기 메뉴가 나옵니다.");

    // `table` is a position among the note's tables (TableFormat::blocks); one that names no table
    // shows two rows of two empty cells, which become a table of the note only once typed in. The note must
    // outlive the sheet. `clock` stamps the note's update time and must outlive the sheet.
    TableEditorSheet(Note *note, qsizetype table, const NoteFontSettings &fonts, const Clock &clock,
        QWidget *parent = nullptr);

    TableFormat::Rows rows() const { return m_rows; }
    TableGridView *grid() const { return m_grid; }

    // Writes the rows back when they changed and that changes the note's text, stamping its update
    // time.
    void save();
    // Saves, then closes.
    void finish();

Q_SIGNALS:
    // The note's content was rewritten; its owner saves the store.
    void noteChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    void onRowsChanged(const TableFormat::Rows &rows);

    Note *m_note;
    const Clock &m_clock;
    qsizetype m_table;
    TableFormat::Rows m_rows;
    TableFormat::Rows m_loadedRows; // what the sheet showed first
    bool m_loaded = false;
    TableGridView *m_grid; // child
};
