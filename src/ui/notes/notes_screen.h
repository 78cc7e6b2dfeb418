#pragma once

#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QPointer>
#include <QWidget>

class MonoEmptyState;
class Note;
class NoteDeletion;
class NoteEditorPane;
class NoteListPane;
class NoteSidePanel;
class OverlayPanel;
class QHBoxLayout;

// The notes tab: the note list, the note shown (AppState::selectedNoteID) in its editor pane or an
// empty state, and the side panel of that note, in columns that follow the window's width class:
// the side panel stands as a third column in a wide window and over the screen in narrower ones.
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
    NoteEditorPane *editorPane() const { return m_pane; }
    // The side panel inline or in the overlay; null while neither stands.
    NoteSidePanel *sidePanel() const { return m_side; }
    OverlayPanel *overlay() const { return m_overlay; }
    // The side panel is asked for as an overlay (kept across notes and window sizes).
    bool showSide() const { return m_showSide; }
    void setShowSide(bool show);

    // "Ctrl+Shift+N 또는 + 로 새 노트를 만드세요."
    static QString emptyMessage();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Note *findShownNote() const;
    void showNote();
    void arrange();
    void placeSide(bool inlineSide, bool overlaySide);

    ShellEnvironment m_environment;
    LayoutClass m_layout = LayoutClass::wide;
    NoteDeletion *m_deletion; // child
    QHBoxLayout *m_row;
    QWidget *m_listColumn = nullptr; // child while the list stands
    NoteListPane *m_listPane = nullptr;
    QWidget *m_detail = nullptr; // child: the note's pane or the empty state
    MonoEmptyState *m_empty = nullptr;
    NoteEditorPane *m_pane = nullptr;
    QWidget *m_sideColumn = nullptr; // child while the side panel stands inline
    NoteSidePanel *m_side = nullptr;
    OverlayPanel *m_overlay = nullptr; // child while the overlay stands
    Note *m_note = nullptr;
    bool m_showSide = false;
};
