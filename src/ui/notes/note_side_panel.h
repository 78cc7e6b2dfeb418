#pragma once

#include "ui/state/shell_environment.h"

#include <QScrollArea>
#include <QStringList>
#include <array>

class NoteSidePanelModel;
class NoteTextFacts;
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
    // `known` is a reading of its text that the panel starts from (see NoteSidePanelModel).
    NoteSidePanel(Note *note, const NoteTextFacts &known, const ShellEnvironment &environment,
        QWidget *parent = nullptr);

    NoteSidePanelModel *model() const { return m_model; }

private:
    enum class Section { outline, linked, backlinks, tags };
    static constexpr int sectionCount = 4;

    void scheduleRebuild();
    void rebuild();
    // What `which` shows from the model, in a form that tells whether it changed.
    QStringList shownIn(Section which) const;
    QWidget *makeSection(Section which);
    // Lays out `box` (a child of the content, holding the entries) as a titled section.
    QWidget *section(QWidget *box, const QString &title, QLayout *content);

    ShellEnvironment m_environment;
    NoteSidePanelModel *m_model; // child
    QVBoxLayout *m_column; // of the content
    bool m_rebuildPending = false;
    std::array<QWidget *, sectionCount> m_sections{}; // children of the content, in order
    std::array<QStringList, sectionCount> m_drawn; // what each section was drawn from
};
