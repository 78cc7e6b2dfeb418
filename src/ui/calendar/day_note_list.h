#pragma once

#include "core/store/row_diff.h"

#include <QFont>
#include <QHash>
#include <QListView>
#include <QUuid>
#include <array>
#include <optional>
#include <utility>

class ModelContext;
class Note;
class PersistentModel;

// The notes of a day panel, a row each and keyed by note, so that a note retitled or rewritten
// lays out its own row again and one that comes or goes takes or frees its row alone; the same
// notes given again change nothing. A row's title wraps at the list's width; its excerpt (the
// first line of its text) is read the first time the row is painted. A row's height, once its
// title is wrapped, is a sum of kept numbers, so a day of a thousand notes lays out in little
// more than a thousand additions.
class DayNoteRows : public DiffingListModel
{
    Q_OBJECT

public:
    explicit DayNoteRows(ModelContext *context, QObject *parent = nullptr);

    void setNotes(const QList<Note *> &notes);
    Note *note(int row) const { return at(row).note; }

    // The title's lines at `width`, as many as it takes.
    const QStringList &titleLines(int row, int width);
    // The excerpt's line at `width`, cut short where it is wider; empty when the note's text
    // holds none.
    const QString &excerptLine(int row, int width);
    // The row's height at `width`, the gap to the next row included. Until the row is painted
    // its excerpt is taken to be there.
    int rowHeight(int row, int width);
    // All rows' heights at `width`.
    int totalHeight(int width);
    // How many times a note was read for its row: its title wrapped, its text looked at.
    qint64 notesRead() const { return m_notesRead; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    static constexpr int rowGap = 6;
    static constexpr int excerptGap = 2;
    const QFont &titleFont() const { return m_titleFont; }
    const QFont &excerptFont() const { return m_excerptFont; }
    // The height of `lines` lines of the title's font (one at least), as a wrapped label takes them.
    int titleHeight(qsizetype lines) const;

Q_SIGNALS:
    // A row's height changed without the rows changing: its excerpt turned out to be empty.
    void heightsChanged();

private:
    struct Row
    {
        explicit Row(Note *shown = nullptr)
            : note(shown)
        { }

        Note *note;
        std::optional<QString> excerpt;
        // The title's lines and the excerpt's line at the width they were last painted at.
        int linesWidth = -1;
        QStringList lines;
        int excerptWidth = -1;
        QString excerptLine;
        // The number of lines the title takes at the last two widths asked (a panel is laid out
        // with and without its scroll bar).
        std::array<std::pair<int, int>, 2> lineCounts{{{-1, 0}, {-1, 0}}};
        std::size_t nextCount = 0;
    };

    Row &at(int row) { return *m_rows.find(m_keys.at(row)); }
    const Row &at(int row) const { return *m_rows.constFind(m_keys.at(row)); }
    int titleLineCount(int row, int width);
    void onChanged(PersistentModel *record, int property);
    // Tells the view once, after the paint that found them, that excerpts came out empty.
    void announceHeights();

    const QFont m_titleFont;
    const QFont m_excerptFont;
    const qreal m_titleSpacing;
    // The excerpt's line with the gap above it.
    const int m_excerptHeight;
    QList<Note *> m_notes;
    QList<QUuid> m_keys;
    QHash<QUuid, Row> m_rows;
    bool m_heightsAnnounced = false;
    qint64 m_notesRead = 0;
    // The totals asked at the last two widths, none after a change.
    std::array<std::pair<int, int>, 2> m_totals{{{-1, 0}, {-1, 0}}};
    std::size_t m_nextTotal = 0;
};

// The day panel's notes, painted as one list: as tall as its rows (the panel scrolls, the list
// never does), so that only the rows in view are painted. A click, or Return or Space on the
// current row, opens the note.
class DayNoteList : public QListView
{
    Q_OBJECT

public:
    explicit DayNoteList(ModelContext *context, QWidget *parent = nullptr);

    DayNoteRows *rows() const { return m_rows; }
    void setNotes(const QList<Note *> &notes);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void noteOpened(Note *note);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    DayNoteRows *m_rows;
};
