#pragma once

#include "core/notes/link_index.h"
#include "core/notes/note_font_settings.h"
#include "core/notes/preview_blocks.h"
#include "ui/notes/block_column.h"
#include "ui/notes/block_height_guess.h"
#include "ui/notes/preview_block_views.h"
#include "ui/notes/preview_fonts.h"
#include "ui/notes/preview_tables.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class Clock;
class Note;
class StoreLinkIndex;
class TaskItem;

// A note shown read-only as formatted text: headings, check boxes, bullets, numbered items, quotes,
// code, tables and paragraphs one below the other, then the note's PDF pages hint or its handwriting.
// Every text of the note goes through the preview's inline reading and is escaped on its way into
// rich text. Three things respond: links (wiki links, tags, voice memos and web links), check boxes,
// which tick their line (and complete or reopen a task an item stands for), and table cells, edited
// in place and written back. What lies outside the note (opening, creating and saving records, the
// tag filter, memo playback, the task itself) is asked of the owner through the signals.
//
// The view owns the reading of the note and keeps one view per block in step with it: a rebuild
// reads the text again only around what changed and makes anew only the blocks that differ
// (PreviewBlockViews makes them, PreviewTables frames the tables), and BlockColumn places them,
// making only those near the screen. A tap does its work on the note at once and queues the
// redraw, since the tapped widget's handler is still running: until the queue runs, note() and
// blocks() read the new state and the views show the old one. saveRequested comes once per edit,
// after the note's content and stamp are set, and after taskToggleRequested when the ticked item
// stands for a task. Main thread.
class MarkdownView : public QWidget
{
    Q_OBJECT

public:
    // Makes the handwriting thumbnail of a note's drawing data, parented by the caller.
    using DrawingThumbnail = std::function<QWidget *(const QByteArray &drawing)>;

    static inline const QString pagesHintPrefix = QStringLiteral("📄 PDF ");
    static inline const QString pagesHintSuffix = QStringLiteral("쪽 — 그리기 모드에서 보고 필기하기");

    // `clock` stamps the edits made here (ticked boxes, tables); it must outlive the view.
    explicit MarkdownView(const Clock &clock, QWidget *parent = nullptr);

    // The note shown, observed: it must outlive its showing here (nullptr shows nothing).
    void setNote(Note *note);
    Note *note() const { return m_note; }
    // The notes and tasks that wiki links and task checklist items may name; observed like the note.
    // The index over them is made once per call.
    void setNotes(const QList<Note *> &notes);
    void setTasks(const QList<TaskItem *> &tasks);
    // Or the store's live index, which replaces the lists (nullptr goes back to them); the view
    // follows its changes. It must outlive the view.
    void setLinks(StoreLinkIndex *links);
    // The user's note font settings, or none for the interface face at `fontSize` with `lineSpacing`
    // (the notes screen passes its settings with 15 and 1.8, the day agenda none with 14 and 1.75).
    void setFonts(
        const std::optional<NoteFontSettings> &fonts, double fontSize = 15, double lineSpacing = 1.8);
    void setDrawingThumbnail(DrawingThumbnail make);
    // Draws the note again after its text changed elsewhere: only the blocks that differ from the
    // ones shown are made anew.
    void refresh();
    // Draws every block again, for a change of what they show outside the note's text (a task
    // ticked elsewhere).
    void redrawAll();
    // How many block views were made or given another block to show, and how many lines of note
    // text were read, since the view was created (for measurements).
    qsizetype blocksMade() const { return m_blocksMade; }
    qsizetype linesRead() const { return m_linesRead; }
    // How many times a block view was measured (for measurements). Only the views on and near the
    // screen are made and measured; the others wait until a scroll brings them near.
    qsizetype blocksMeasured() const { return m_column.measured(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The measures of the current fonts: base size S, line-height multiple M, the gap between the
    // wrapped lines of one text, and the space between blocks.
    double baseSize() const { return m_fonts.baseSize(); }
    double lineMultiple() const { return m_fonts.lineMultiple(); }
    double lineGap() const { return m_fonts.lineGap(); }
    double blockSpacing() const { return m_fonts.blockSpacing(); }
    // The point size of a heading of `level` (1 to 3), before the interface scale when no note font
    // is set.
    double headingSize(int level) const { return m_fonts.headingSize(level); }

    QList<PreviewBlocks::Block> blocks() const { return shownBlocks(); }
    // Whether a check block is shown ticked: by its task when the item is only a link to a task, else
    // by its own box.
    bool isShownDone(const PreviewBlocks::Block &check) const;

    // What a tap does.
    void openLink(const QString &url);
    void toggleCheck(const PreviewBlocks::Block &check, bool done);
    void writeTable(qsizetype table, const TableFormat::Rows &rows);
    // Puts a table back as table `table`: one the note lost elsewhere while a cell of it was typed in.
    void restoreTable(qsizetype table, const TableFormat::Rows &rows);

Q_SIGNALS:
    void noteOpenRequested(Note *note);
    void taskOpenRequested(TaskItem *task);
    // A wiki link named no note or task: create a note of this title dated today, save, open it.
    void noteCreationRequested(const QString &title);
    // Filter the notes list by the tag (without "#") and show the notes tab.
    void tagFilterRequested(const QString &tag);
    // Play the voice memo of this bare file name, or stop it when it plays.
    void voiceMemoToggleRequested(const QString &fileName);
    // Complete, reopen or advance the task, bringing its checklist items everywhere to its state.
    void taskToggleRequested(TaskItem *task);
    // The note's content was rewritten (a box ticked, a table edited): save the store.
    void saveRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The blocks the views stand for, in order: m_reader's while a note is shown.
    const QList<PreviewBlocks::Block> &shownBlocks() const;
    void rebuild();
    void scheduleRebuild();
    // Gives the block views their places at the view's width, making and measuring those on and
    // near the part of the view that its parents show.
    void placeBlocks();
    // The part of the view its parents leave in sight, in the view's coordinates.
    QRect shownArea() const;
    // Scrolls the scroll area the view is shown in by `dy`; false when it is in none.
    bool scrollBy(int dy);
    // Follows the moves and resizes of the view's parents, which scroll it or show more of it.
    void watchParents();
    // The view of block `at`, made when it first comes near the screen.
    BlockColumn::View viewAt(qsizetype at, QWidget *host);
    void rebuildTail();
    const LinkIndex &linkIndex() const;
    Note *indexedNote(qsizetype position) const;
    TaskItem *indexedTask(qsizetype position) const;
    TaskItem *taskOf(const PreviewBlocks::Block &check) const;
    // Gives the note `content`, stamped, and asks for it to be saved.
    void writeContent(const QString &content);
    // Ticks the check item whose view is `view` to `done`.
    void tapCheck(QWidget *view, bool done);

    const Clock &m_clock;
    Note *m_note = nullptr;
    QList<Note *> m_notes;
    QList<TaskItem *> m_tasks;
    LinkIndex m_listIndex; // over m_notes and m_tasks
    StoreLinkIndex *m_links = nullptr;
    PreviewFonts m_fonts;
    DrawingThumbnail m_drawingThumbnail;

    PreviewBlocks::Reader m_reader;
    bool m_showsReading = false; // the views show m_reader's blocks (a note is shown)
    qsizetype m_shownCount = 0; // the block views in m_column
    QWidget *m_tail = nullptr; // child: the pages hint or the handwriting, after the blocks
    std::optional<QByteArray> m_tailDrawing; // what the tail was made from
    qsizetype m_tailPages = -1;
    BlockHeightGuess m_guess; // in m_fonts
    PreviewBlockViews m_views; // makes the views of all blocks but tables, in its look of the last redraw
    PreviewTables m_tables;
    BlockColumn m_column; // the views of the shown blocks in order, then m_tail
    bool m_placing = false;
    QList<QPointer<QWidget>> m_watched; // the parents whose moves and resizes are followed
    QSize m_placed{0, 0}; // the width last placed at and the column's height there
    bool m_rebuildPending = false;
    bool m_redrawAll = true; // the next rebuild makes every view anew
    qsizetype m_blocksMade = 0;
    qsizetype m_linesRead = 0;
};
