/*
 * Edits one table of a note on a working copy. The first show reads the rows into both m_rows and
 * m_loadedRows; after that, rows reported by the grid replace m_rows alone. Saving hands both
 * copies and the note's present content to writingBack(), which gives the new text or nothing. The
 * button, Return and an emptied table all go through finish(), while closing the window saves on
 * its own path.
 */
#include "ui/notes/table_editor_sheet.h"

#include "core/notes/note_font_settings.h"
#include "core/store/note.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/mono_button.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/table_grid_view.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

TableEditorSheet::TableEditorSheet(
    Note *note, qsizetype table, const NoteFontSettings &fonts, const Clock &clock, QWidget *parent)
    : QDialog(parent)
    , m_note(note)
    , m_clock(clock)
    , m_table(table)
    , m_grid(new TableGridView(true))
{
    setWindowTitle(titleText);
    setModal(true);
    setMinimumSize(420, 360);
    setAutoFillBackground(true);

    auto *title = new QLabel(titleText);
    title->setFont(DesignFont::body(15, QFont::DemiBold));
    auto *done = new MonoButton(doneText, MonoButtonStyle{false, false, true});
    connect(done, &QAbstractButton::clicked, this, &TableEditorSheet::finish);
    auto *header = new QWidget;
    header->setFixedHeight(52);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 0, 20, 0);
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    headerLayout->addWidget(done);

    auto *help = new QLabel(helpText);
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    help->setFont(DesignFont::body(12));
    help->setForegroundRole(QPalette::PlaceholderText);
    m_grid->setFonts(fonts);
    connect(m_grid, &TableGridView::rowsChanged, this, &TableEditorSheet::onRowsChanged);

    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(20, 20, 20, 20);
    bodyLayout->setSpacing(10);
    bodyLayout->addWidget(help);
    // The grid was made without a parent; this gives it to `body`, which the scroll area and so
    // the sheet own.
    bodyLayout->addWidget(m_grid);
    bodyLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body follow the width of the viewport, so the help text wraps to it.
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(new Hairline);
    layout->addWidget(scroll, 1);
}

void TableEditorSheet::load()
{
    const QList<TableFormat::Block> tables = TableFormat::blocks(m_note->content());
    // With two tables in the note, 0 and 1 find their rows, while -1 or 2 gives the blank two by
    // two.
    m_rows = m_table >= 0 && m_table < tables.size() ? tables[m_table].rows
                                                     : TableFormat::Rows(2, QStringList(2, QString()));
    // Stays as loaded while m_rows moves on, so that saving can tell what was edited.
    m_loadedRows = m_rows;
    m_grid->setRows(m_rows);
}

void TableEditorSheet::onRowsChanged(const TableFormat::Rows &rows)
{
    m_rows = rows;
    // No rows left means the table is to go: m_rows is already empty, so the save inside finish()
    // writes that back, and the grid is not filled again.
    if (rows.isEmpty()) {
        finish();
        return;
    }
    m_grid->setRows(m_rows);
}

void TableEditorSheet::save()
{
    const std::optional<QString> written
        = TableFormat::writingBack(m_table, m_loadedRows, m_rows, m_note->content());
    // The signal goes out only when there is a text to write and edit() reports true, so a save
    // without effect does not notify the owner.
    if (written && Touchable::edit(*m_note, &Note::setContent, *written, m_clock.now().toUTC()))
        Q_EMIT noteChanged();
}

void TableEditorSheet::finish()
{
    save();
    accept();
}

void TableEditorSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A sheet hidden and shown again must not reload, or the note's rows would replace what was
    // typed. Until the first show rows() is empty.
    if (!m_loaded) {
        m_loaded = true;
        load();
    }
}

void TableEditorSheet::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Also reached from a focused child that ignores the key, as a cell editor does after
    // submitting.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finish();
        return;
    case Qt::Key_Escape:
        // No cancel: the sheet closes by "완료".
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TableEditorSheet::closeEvent(QCloseEvent *event)
{
    // Must come before the base handler, which rejects and hides a visible dialog. A sheet already
    // hidden, as finish() leaves it, is not saved a second time.
    if (isVisible())
        save();
    QDialog::closeEvent(event);
}
