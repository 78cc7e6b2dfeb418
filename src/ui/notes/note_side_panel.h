#pragma once

#include "ui/state/shell_environment.h"

#include <QScrollArea>

class NoteSidePanelModel;
class Note;
class QVBoxLayout;

// What surrounds the note open in the editor, in a vertically scrolling column: its outline, the
// tasks and notes it links (and its day in the calendar), the notes linking to it, and its tags.
// Its entries open what they name, tick a linked task or filter the note list by a tag. It stores
// nothing; it shows its model and redraws when the model announces a change.
class NoteSidePanel : public QScrollArea
{
    Q_OBJECT

public:
    // The note belongs to the environment's store and must stay alive while the panel shows it.
    NoteSidePanel(Note *note, const ShellEnvironment &environment, QWidget *parent = nullptr);

    NoteSidePanelModel *model() const { return m_model; }

private:
    void rebuild();
    QWidget *section(const QString &title, QLayout *content);

    ShellEnvironment m_environment;
    NoteSidePanelModel *m_model; // child
    QVBoxLayout *m_column; // of the content
    bool m_rebuildPending = false;
};
