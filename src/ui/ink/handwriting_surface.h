#pragma once

#include <QWidget>

class HandwritingEditor;
class Note;
struct ShellEnvironment;

// A note's handwriting area in the notes screen: one HandwritingEditor over the note's drawing and
// pages, keeping its scroll position under the note's uid. Every change drawn is written into the
// note, which stamps its update time only when the bytes really changed; a change of the note made
// elsewhere (sync) reaches the canvas. A surface serves one note for its whole life: showing another
// note means a new surface, so the canvas never carries one note's history or position into another.
class HandwritingSurface : public QWidget
{
    Q_OBJECT

public:
    // The note belongs to the environment's store and must stay alive while the surface shows it.
    HandwritingSurface(Note *note, const ShellEnvironment &environment, QWidget *parent = nullptr);

    Note *note() const { return m_note; }
    HandwritingEditor *editor() const { return m_editor; }

private:
    Note *m_note;
    HandwritingEditor *m_editor; // child
};
