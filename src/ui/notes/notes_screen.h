#pragma once

#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QPointer>
#include <QWidget>

class MarkdownView;
class MonoEmptyState;
class Note;
class NoteDeletion;
class NoteListPane;
class QHBoxLayout;
class QScrollArea;

// The notes tab: the note list, the note shown (AppState::selectedNoteID) or an empty state, in
// columns that follow the window's width class.
class NotesScreen : public QWidget
{
    Q_OBJECT

public:
    explicit NotesScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
    ~NotesScreen() override;

    LayoutClass layoutClass() const { return m_layout; }
    // Null while the list column is hidden.
    NoteListPane *listPane() const { return m_listPane; }
    // The note shown, or null for the empty state.
    Note *shownNote() const { return m_note; }
    NoteDeletion *deletion() const { return m_deletion; }
    MonoEmptyState *emptyState() const { return m_empty; }

    // "Ctrl+Shift+N 또는 + 로 새 노트를 만드세요."
    static QString emptyMessage();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Note *findShownNote() const;
    void showNote();
    void arrange();

    ShellEnvironment m_environment;
    LayoutClass m_layout = LayoutClass::wide;
    NoteDeletion *m_deletion; // child
    QHBoxLayout *m_row;
    QWidget *m_listColumn = nullptr; // child while the list stands
    NoteListPane *m_listPane = nullptr;
    QWidget *m_detail = nullptr; // child: the note's pane or the empty state
    MonoEmptyState *m_empty = nullptr;
    MarkdownView *m_view = nullptr;
    Note *m_note = nullptr;
};
