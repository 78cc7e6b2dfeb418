#pragma once

#include "ui/state/note_filter.h"
#include "ui/state/shell_environment.h"

#include <QList>
#include <QListView>
#include <QUuid>
#include <QWidget>
#include <functional>

class ChipButton;
class FlowLayout;
class MonoEmptyState;
class Note;
class NoteDeletion;
class NoteListDelegate;
class NoteListModel;
class NoteListSelection;
class NoteListView;
class QHBoxLayout;
class QLabel;
class TextButton;

// The left column of the notes tab: a header with the count and the buttons that make notes, the
// filter chips (all, pinned, daily and the six most used tags), and the list of the notes the
// filter passes. Its selection mode picks notes (click, Ctrl+click, Shift+click, Ctrl+A) and
// deletes them together after a confirmation. The filter is AppState's; the pane's own state
// (the mode and the picks) starts afresh with every pane.
class NoteListPane : public QWidget
{
    Q_OBJECT

public:
    NoteListPane(const ShellEnvironment &environment, NoteDeletion *deletion, QWidget *parent = nullptr);
    ~NoteListPane() override;

    NoteListModel *model() const { return m_model; }
    NoteListSelection *selection() const { return m_selection; }
    QListView *listView() const;
    // The chips in row order ("ALL", "PINNED", "DAILY", then "#tag").
    QList<ChipButton *> chips() const { return m_chips; }
    QString countText() const;

    // The header's commands.
    void newNote();
    void newVoiceMemoNote();
    // Clicks on a row, with the keyboard modifiers held.
    void activate(const Note &note, Qt::KeyboardModifiers modifiers);
    // The row menu's commands.
    void togglePinned(Note &note);
    void deleteNow(Note &note);
    // Asks "N개를 삭제할까요?" and deletes the picked notes when confirmed.
    void confirmDeletePicked();
    void deletePicked();

    // Asks a yes-or-no question with a destructive "삭제"; true to go ahead. A message box by
    // default; tests answer it themselves.
    using Confirmation = std::function<bool(QWidget *parent, const QString &title)>;
    void setConfirmation(Confirmation confirm) { m_confirm = std::move(confirm); }
    static bool askToDelete(QWidget *parent, const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showRowMenu(const QPoint &position);
    void rebuildChips();
    void refresh();
    void markOpenNote(const QUuid &uid);
    NoteFilter chipFilter(int index) const;

    ShellEnvironment m_environment;
    NoteDeletion *m_deletion;
    NoteListModel *m_model; // child
    NoteListSelection *m_selection; // child
    NoteListDelegate *m_delegate; // child
    QWidget *m_header; // the normal header
    QLabel *m_count;
    TextButton *m_selectButton;
    QWidget *m_selectionHeader;
    QLabel *m_pickedTitle;
    TextButton *m_pickAll;
    QHBoxLayout *m_chipRow;
    QList<ChipButton *> m_chips;
    NoteListView *m_list;
    MonoEmptyState *m_empty; // over the list's viewport
    QWidget *m_bottomBar;
    TextButton *m_deleteButton;
    Confirmation m_confirm = &NoteListPane::askToDelete;
    QUuid m_openNote; // the note whose row is drawn as open
};
