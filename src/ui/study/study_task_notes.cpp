/*
 * Builds the block of notes linked to a project: show() filters the notes it is given down to the
 * project's linked ones, fills the header and makes one painted row per note. A click on a row
 * hands its note to the app state to open. The list kept from the last call decides whether the
 * next one can keep its rows or must build them anew, and whether the text getters have anything
 * to report.
 */
#include "ui/study/study_task_notes.h"

#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/study/study.h"
#include "core/study/study_edits.h"
#include "ui/design/design_font.h"
#include "ui/design/icons.h"
#include "ui/design/layout_items.h"
#include "ui/design/project_bar.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/state/app_state.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// One linked note: its symbol, its title and an arrow on a `sel` plate; a click opens the note.
class NoteRow : public QAbstractButton
{
public:
    NoteRow(const Note &note, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(StudyTaskNotes::symbol(note))
    {
        // The title is taken once, here; painting reads it back through text() and no longer looks
        // at the note.
        setText(note.title().isEmpty() ? u"제목 없음"_s : note.title());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

    QSize sizeHint() const override
    {
        // The 14 added to the line height is the 7 px inset that paintEvent takes off at the top
        // and again at the bottom, so the two have to change together.
        return {200, DesignFont::lineHeight(DesignFont::body(14, QFont::Medium)) + 14};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme = ThemeScope::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 6, 6);
        p.fillPath(plate, theme.sel);
        const QRect inner = rect().adjusted(10, 7, -10, -7);
        Icons::paint(p, QRectF(inner.left() + 2, inner.center().y() - 6.5, 13, 13), m_symbol, theme.accent);
        const QRectF arrow(inner.right() - 10, inner.center().y() - 5, 10, 10);
        Icons::paint(p, arrow, u"arrow.up.right"_s, theme.muted);
        const QFont font = DesignFont::body(14, QFont::Medium);
        p.setFont(font);
        p.setPen(theme.text);
        // The widths taken off are the symbol's column (18), a gap (8), the arrow (10) and a gap
        // (8). In a row 200 px wide, inner starts at 10 and is 180 wide, so the title runs from 36
        // to 172 and the arrow starts at 179.
        const QRect title(
            inner.left() + 18 + 8, inner.top(), inner.width() - 18 - 8 - 10 - 8, inner.height());
        p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
            QFontMetrics(font).elidedText(text(), Qt::ElideRight, title.width()));
    }

private:
    QString m_symbol;
};

} // namespace

StudyTaskNotes::StudyTaskNotes(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_bar(new ProjectBar(QString(), this))
    , m_heading(new SectionLabel(QString(), this))
    , m_progress(new ToneLabel(DesignFont::mono(10), ToneLabel::Tone::muted, this))
    , m_rowLayout(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(m_bar);
    header->addWidget(m_heading);
    header->addWidget(m_progress);
    header->addStretch(1);
    column->addLayout(header);
    m_rowLayout->setSpacing(6);
    // The row layout was made without a parent; adding it here gives it to the column, and with it
    // the rows their place in this widget.
    column->addLayout(m_rowLayout);
    // Hidden until show() is called with at least one linked note, so an empty header never
    // appears.
    hide();
}

QString StudyTaskNotes::heading(const TaskItem &project, qsizetype count)
{
    return project.title() + u" 스터디 노트 "_s + QString::number(count);
}

QString StudyTaskNotes::symbol(const Note &note)
{
    if (note.hasPages())
        return u"doc.richtext"_s;
    if (note.hasDrawing())
        return u"pencil.and.scribble"_s;
    return u"note.text"_s;
}

// Hides QWidget::show() for callers of this type; visibility is decided inside, by setVisible(). A
// null project counts as one without notes.
void StudyTaskNotes::show(const TaskItem *project, const QList<Note *> &notes)
{
    QList<Note *> linked = project ? StudyEdits::linkedNotes(*project, notes) : QList<Note *>();
    // The lists compare by pointer and order, so the same notes in the same order keep their row
    // widgets. An empty list never takes this path, which is also why project can be dereferenced
    // here: a null one always gives an empty list.
    if (linked == m_notes && !linked.isEmpty()) {
        m_heading->setText(heading(*project, linked.size()));
        m_progress->setText(Study::progressLabel(*project));
        return;
    }
    m_notes = linked;
    // The rows are disposed of later rather than at once, since a call that comes about through a
    // row's own click would otherwise destroy the button still handling it.
    LayoutItems::clear(m_rowLayout, LayoutItems::Disposal::later);
    m_rows.clear();
    setVisible(!linked.isEmpty());
    if (linked.isEmpty())
        return;
    m_bar->setColorHex(project->colorHex());
    m_heading->setText(heading(*project, linked.size()));
    const QString progress = Study::progressLabel(*project);
    m_progress->setText(progress);
    m_progress->setVisible(!progress.isEmpty());
    for (Note *note : linked) {
        auto *row = new NoteRow(*note, this);
        connect(row, &QAbstractButton::clicked, this, [this, note] {
            // The row holds a bare pointer and may outlast the note's deletion from the store, so
            // the note is asked at the moment of the click.
            if (!note->isDeleted())
                m_env.appState->open(*note);
        });
        m_rowLayout->addWidget(row);
        m_rows.append(row);
    }
}

QString StudyTaskNotes::headingText() const
{
    // When show() finds no notes it returns before touching the labels, which then still hold the
    // previous project's text; the empty list is what tells.
    return m_notes.isEmpty() ? QString() : m_heading->text();
}

QString StudyTaskNotes::progressText() const
{
    return m_notes.isEmpty() ? QString() : m_progress->text();
}
