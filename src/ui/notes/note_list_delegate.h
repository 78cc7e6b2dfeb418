#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class AppState;
class Note;
class NoteListSelection;

// One row of the notes list, painted: a header line with the pick mark (in selection mode), the
// pin mark, the title, the handwriting mark and the day, then a line of the note's text, and a
// hairline under it. A row is highlighted when it is ticked, or, outside selection mode, when it
// is the open note. Rows have one height.
class NoteListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    NoteListDelegate(AppState *state, NoteListSelection *selection, QObject *parent = nullptr);

    // The second line: the note's excerpt, else "PDF" for background pages, "손글씨" for a
    // drawing, "내용 없음" otherwise.
    static QString excerpt(const Note &note);
    static int rowHeight();
    // Whether the row of `note` is drawn highlighted.
    bool isHighlighted(const Note &note) const;

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPointer<AppState> m_state;
    QPointer<NoteListSelection> m_selection;
};
