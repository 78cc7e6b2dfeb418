#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

// The notes list's selection mode: whether it is on and which notes are picked, by uid. Picks of
// notes the current filter does not list stay picked. Clicks, the pick-all toggle and the
// keyboard (Ctrl+click, Shift+click, Ctrl+A) edit it; the texts of its header, bar and
// confirmation come from it. Main thread only.
class NoteListSelection : public QObject
{
    Q_OBJECT

public:
    explicit NoteListSelection(QObject *parent = nullptr);

    bool isSelecting() const { return m_selecting; }
    const QSet<QUuid> &picked() const { return m_picked; }
    bool isPicked(const QUuid &uid) const { return m_picked.contains(uid); }
    qsizetype count() const { return m_picked.size(); }

    // "선택": the mode with nothing picked.
    void begin();
    // A row's "여러 개 선택" and a Ctrl+click outside the mode: the mode with that note ticked.
    void beginWith(const QUuid &uid);
    // A click in the mode: ticks or unticks the note, which becomes the anchor of a Shift+click.
    void toggle(const QUuid &uid);
    // Shift+click: ticks the listed notes from the anchor (or `fallbackAnchor`, the open note, when
    // there is none) to `uid`, both included, and starts the mode if needed.
    void extend(const QList<QUuid> &listed, const QUuid &uid, const QUuid &fallbackAnchor = {});
    // Whether the pick-all toggle reads "선택 해제": every listed note picked, and some listed.
    bool allPicked(const QList<QUuid> &listed) const;
    // The pick-all toggle: unpicks everything when allPicked, else picks exactly the listed notes.
    void togglePickAll(const QList<QUuid> &listed);
    // Ctrl+A: the mode with exactly the listed notes picked.
    void pickAll(const QList<QUuid> &listed);
    // "완료" and the end of a deletion: the mode off, nothing picked.
    void finish();

    // "선택 해제" or "전체 선택".
    QString pickAllTitle(const QList<QUuid> &listed) const;
    QString headerTitle() const; // "3개 선택"
    QString deleteTitle() const; // "삭제 3"
    QString confirmTitle() const; // "3개를 삭제할까요?"

Q_SIGNALS:
    void changed();

private:
    void setPicked(QSet<QUuid> picked, bool selecting);

    bool m_selecting = false;
    QSet<QUuid> m_picked;
    QUuid m_anchor;
};
