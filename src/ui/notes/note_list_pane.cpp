/*
 * Builds the notes column and ties it to the app state, the selection and the list model. Clicks
 * and keys on a row both end in activate, which decides whether the note is opened, ticked or
 * taken into a range. Changes come back as signals to refresh, which sets the widgets anew from
 * the current state, so it needs no word of what changed. A change of the open note takes a
 * shorter way through markOpenNote, which repaints only the rows concerned. Deleting goes through
 * NoteDeletion, for one note from the row menu or for all picked ones.
 */
#include "ui/notes/note_list_pane.h"

#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/store_lists.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/icon_button.h"
#include "ui/design/mono_empty_state.h"
#include "ui/design/plain_label.h"
#include "ui/design/sideways_scroll.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/note_buttons.h"
#include "ui/notes/note_deletion.h"
#include "ui/notes/note_list_delegate.h"
#include "ui/notes/note_list_model.h"
#include "ui/notes/note_list_selection.h"
#include "ui/state/app_state.h"
#include "ui/voice/mic_button.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Both headers use this height, so the chips and the top of the list stay in place when selection
// mode swaps one for the other.
constexpr int headerHeight = 48;
constexpr int sideMargin = 14;

} // namespace

// The list of notes: rows painted by the delegate, the keys of the selection mode.
class NoteListView : public QListView
{
public:
    NoteListView(NoteListPane *pane, QWidget *parent)
        : QListView(parent)
        , m_pane(pane)
    {
        setFrameShape(QFrame::NoFrame);
        // Lets the view measure one row and use its size for all, which holds because the delegate
        // gives every row the same height.
        setUniformItemSizes(true);
        // Qt's own selection is off because the picks live in NoteListSelection. The current index
        // still works and is what the keys below move.
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setMouseTracking(true);
        // Hover tracking has the view repaint rows as the pointer passes, which the delegate needs
        // for its hover fill.
        viewport()->setAttribute(Qt::WA_Hover);
        setContextMenuPolicy(Qt::CustomContextMenu);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
    }

    Note *noteAt(int row) const { return m_pane->model()->at(row); }

protected:
    // Every row has the same height, so new data in a row moves no row: it is repainted where it
    // stands. The list view's own handling lays out every row again, which in a long list costs
    // each keystroke in the open note as much as the whole list.
    void dataChanged(
        const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override
    {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A row acts on release, and the row under the pointer at that moment counts. Other
        // buttons stop after the base class, so a right click opens the menu without opening the
        // note.
        QListView::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            m_pane->activate(*noteAt(index.row()), event->modifiers());
    }

    // Coming to the list makes no row current, so Space and Return open nothing until a row is
    // picked: the base class would take the first row on any focus but a click's.
    void focusInEvent(QFocusEvent *event) override
    {
        QFocusEvent entered(event->type(), Qt::MouseFocusReason);
        QListView::focusInEvent(&entered);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        NoteListSelection *selection = m_pane->selection();
        const int count = model() ? model()->rowCount() : 0;
        // Takes the listed notes only, so those held back by the filter are not passed on. It is
        // handled the same in and outside selection mode.
        if (event->matches(QKeySequence::SelectAll)) {
            selection->pickAll(m_pane->model()->listedIDs());
            return;
        }
        switch (event->key()) {
        case Qt::Key_Escape:
            if (selection->isSelecting()) {
                selection->finish();
                return;
            }
            break;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // Outside selection mode, or with nothing ticked, these keys go on to the base class,
            // so they never delete the open note from here.
            if (selection->isSelecting() && selection->count() > 0) {
                m_pane->confirmDeletePicked();
                return;
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            if (count == 0)
                break;
            const int current = currentIndex().isValid() ? currentIndex().row() : -1;
            // The clamp covers both ends and the case of no current row. With current at -1, Down
            // gives 0 and Up gives -2, raised to 0, so either key starts at the first row. In a
            // list of 5, Down on row 4 stays on 4. The note is then activated without modifiers,
            // so a held Shift or Ctrl does not tick anything.
            const int next = std::clamp(current + (event->key() == Qt::Key_Up ? -1 : 1), 0, count - 1);
            setCurrentIndex(model()->index(next, 0));
            // Outside the mode the arrows open the neighbouring note; inside, Space ticks it.
            if (!selection->isSelecting())
                m_pane->activate(*noteAt(next), Qt::NoModifier);
            return;
        }
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The modifiers are passed on, so Shift+Space extends and Ctrl+Return ticks just as
            // the clicks do. The keypad flag that comes with Enter is not tested by activate and
            // changes nothing.
            if (currentIndex().isValid()) {
                m_pane->activate(*noteAt(currentIndex().row()), event->modifiers());
                return;
            }
            break;
        default:
            break;
        }
        QListView::keyPressEvent(event);
    }

private:
    // Not owned: the pane is also this view's parent and deletes it.
    NoteListPane *m_pane;
};

// The delegate is given m_selection, so the selection must be initialized first. That order
// follows the declarations in the class, not this list.
NoteListPane::NoteListPane(const ShellEnvironment &environment, NoteDeletion *deletion, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_deletion(deletion)
    , m_model(new NoteListModel(&environment.lists->notes, environment.tags, this))
    , m_selection(new NoteListSelection(this))
    , m_delegate(new NoteListDelegate(environment.appState, m_selection, this))
{
    AppState *state = environment.appState;
    // The model starts with its default filter. Setting the app state's here, before the view is
    // attached, means the view's first rows are already the right ones.
    m_model->setFilter(state->noteFilter());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header, and the header of the selection mode in the same band.
    m_header = new QWidget(this);
    m_header->setFixedHeight(headerHeight);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(sideMargin, 0, sideMargin, 0);
    header->setSpacing(8);
    header->addWidget(PlainLabel::make(u"노트"_s, DesignFont::body(15, QFont::DemiBold), m_header));
    header->addStretch(1);
    m_count = PlainLabel::make(QString(), DesignFont::mono(11), m_header, PlainLabel::Tone::muted);
    header->addWidget(m_count);
    auto *mic = new MicButton(22, m_header);
    header->addWidget(mic);
    auto *plus = new IconButton(u"plus"_s, u"새 노트"_s, 22, 13, m_header);
    plus->setTone(&Theme::text);
    plus->setOutline(5);
    header->addWidget(plus);
    m_selectButton = new TextButton(u"선택"_s, DesignFont::mono(11), &Theme::accent, m_header);
    header->addWidget(m_selectButton);
    column->addWidget(m_header);

    m_selectionHeader = new QWidget(this);
    m_selectionHeader->setFixedHeight(headerHeight);
    auto *picking = new QHBoxLayout(m_selectionHeader);
    picking->setContentsMargins(sideMargin, 0, sideMargin, 0);
    picking->setSpacing(12);
    m_pickedTitle = PlainLabel::make(QString(), DesignFont::body(15, QFont::DemiBold), m_selectionHeader);
    picking->addWidget(m_pickedTitle);
    picking->addStretch(1);
    m_pickAll = new TextButton(u"전체 선택"_s, DesignFont::mono(11), &Theme::accent, m_selectionHeader);
    picking->addWidget(m_pickAll);
    auto *done = new TextButton(u"완료"_s, DesignFont::mono(11), &Theme::text, m_selectionHeader);
    picking->addWidget(done);
    column->addWidget(m_selectionHeader);
    column->addWidget(new Hairline(Qt::Horizontal, this));

    // The chips scroll sideways without a bar.
    auto *chipArea = new SidewaysScroll(this);
    chipArea->setSurface(&Theme::side);
    auto *chips = new QWidget(chipArea);
    m_chipRow = new QHBoxLayout(chips);
    m_chipRow->setContentsMargins(sideMargin, 10, sideMargin, 10);
    m_chipRow->setSpacing(6);
    // The stretch stays last in the row and keeps the chips to the left; rebuildChips inserts them
    // in front of it.
    m_chipRow->addStretch(1);
    chipArea->setStrip(chips);
    // The 20 is the chip row's margins, 10 above and 10 below, so it must change with them. A text
    // line of 13 px gives 39.
    chipArea->setFixedHeight(DesignFont::lineHeight(DesignFont::mono(10)) + 6 + 20);
    column->addWidget(chipArea);
    column->addWidget(new Hairline(Qt::Horizontal, this));

    m_list = new NoteListView(this, this);
    m_list->setModel(m_model->rows());
    m_list->setItemDelegate(m_delegate);
    column->addWidget(m_list, 1);
    // Focus given to the pane lands on the list, so its keys work at once.
    setFocusProxy(m_list);
    // Lies over the viewport outside any layout, so refresh and paintEvent have to size it by
    // hand. It lets the mouse through to the list underneath.
    m_empty = new MonoEmptyState(u"NO NOTES"_s, u"+ 로 새 노트를 만드세요"_s, m_list->viewport());
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_bottomBar = new QWidget(this);
    auto *bar = new QVBoxLayout(m_bottomBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(new Hairline(Qt::Horizontal, m_bottomBar));
    auto *barRow = new QHBoxLayout;
    barRow->setContentsMargins(sideMargin, 0, sideMargin, 0);
    barRow->addStretch(1);
    m_deleteButton = new TextButton(QString(), DesignFont::body(12), &Theme::danger, m_bottomBar);
    m_deleteButton->setFrame(QMargins(10, 4, 10, 4), 5);
    barRow->addWidget(m_deleteButton);
    auto *barBand = new QWidget(m_bottomBar);
    barBand->setFixedHeight(52);
    barBand->setLayout(barRow);
    bar->addWidget(barBand);
    column->addWidget(m_bottomBar);

    connect(mic, &QAbstractButton::clicked, this, &NoteListPane::newVoiceMemoNote);
    connect(plus, &QAbstractButton::clicked, this, &NoteListPane::newNote);
    connect(m_selectButton, &QAbstractButton::clicked, m_selection, &NoteListSelection::begin);
    // The ids are read at the click, so the button acts on the rows listed then.
    connect(m_pickAll, &QAbstractButton::clicked, this,
        [this] { m_selection->togglePickAll(m_model->listedIDs()); });
    connect(done, &QAbstractButton::clicked, m_selection, &NoteListSelection::finish);
    connect(m_deleteButton, &QAbstractButton::clicked, this, &NoteListPane::confirmDeletePicked);
    connect(m_list, &QWidget::customContextMenuRequested, this, &NoteListPane::showRowMenu);

    // The model takes the filter first, because refresh reads the count and the emptiness from it.
    connect(state, &AppState::noteFilterChanged, this, [this](const NoteFilter &filter) {
        m_model->setFilter(filter);
        refresh();
    });
    // Noted before any change arrives, so that markOpenNote knows on the first one which row loses
    // the mark.
    m_openNote = state->selectedNoteID();
    connect(state, &AppState::selectedNoteIDChanged, this, &NoteListPane::markOpenNote);
    connect(m_selection, &NoteListSelection::changed, this, &NoteListPane::refresh);
    connect(m_model, &NoteListModel::topTagsChanged, this, &NoteListPane::rebuildChips);
    RecordList<Note> *rows = m_model->rows();
    // The count, the empty state and the pick-all title depend on which rows exist. New data
    // inside a row needs no refresh, as the view gets it straight from its model.
    connect(rows, &QAbstractItemModel::rowsInserted, this, &NoteListPane::refresh);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, &NoteListPane::refresh);
    connect(rows, &QAbstractItemModel::modelReset, this, &NoteListPane::refresh);

    rebuildChips();
    refresh();
}

NoteListPane::~NoteListPane() = default;

QListView *NoteListPane::listView() const
{
    return m_list;
}

QString NoteListPane::countText() const
{
    // Counts the rows that pass the filter, not all notes of the store: 12 listed notes read "12 ·
    // 최신순".
    return QString::number(m_model->size()) + u" · 최신순"_s;
}

NoteFilter NoteListPane::chipFilter(int index) const
{
    switch (index) {
    case 0:
        return NoteFilter::all();
    case 1:
        return NoteFilter::pinned();
    case 2:
        return NoteFilter::daily();
    default:
        // Tag chips start at index 3, so index 4 is the second top tag. value() gives an empty
        // string past the end, which covers a refresh that runs when the tags have become fewer
        // but the chips are not rebuilt yet.
        return NoteFilter::byTag(m_model->topTags().value(index - 3));
    }
}

void NoteListPane::rebuildChips()
{
    for (ChipButton *chip : std::as_const(m_chips)) {
        m_chipRow->removeWidget(chip);
        // Deletion waits for the event loop, so a chip that is still handling an event is not
        // destroyed under it.
        chip->deleteLater();
    }
    m_chips.clear();
    QStringList titles{u"ALL"_s, u"PINNED"_s, u"DAILY"_s};
    for (const QString &tag : m_model->topTags())
        titles.append(u'#' + tag);
    for (int i = 0; i < titles.size(); ++i) {
        auto *chip = new ChipButton(titles[i], m_chipRow->parentWidget());
        // Captured by value: a click sets the tag the chip was built with, even if the top tags
        // have moved on since.
        const NoteFilter filter = chipFilter(i);
        connect(chip, &QAbstractButton::clicked, this,
            [this, filter] { m_environment.appState->setNoteFilter(filter); });
        m_chipRow->insertWidget(i, chip);
        m_chips.append(chip);
    }
    // New chips carry no active state until refresh compares them with the filter.
    refresh();
}

void NoteListPane::refresh()
{
    const NoteFilter filter = m_environment.appState->noteFilter();
    // A filter by a tag that is not among the top ones matches no chip, so none is lit although
    // the list is filtered.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setActive(chipFilter(i) == filter);

    const bool selecting = m_selection->isSelecting();
    const bool empty = m_model->size() == 0;
    m_header->setVisible(!selecting);
    m_selectionHeader->setVisible(selecting);
    m_bottomBar->setVisible(selecting);
    m_count->setText(countText());
    m_selectButton->setEnabled(!empty);
    m_pickedTitle->setText(m_selection->headerTitle());
    // The title needs the ids of all listed rows, so that walk is made only while its button is
    // shown.
    if (selecting) {
        m_pickAll->setText(m_selection->pickAllTitle(m_model->listedIDs()));
        // The new text may have another width, and the layout asks for the size again only when
        // told.
        m_pickAll->updateGeometry();
    }
    m_deleteButton->setText(m_selection->deleteTitle());
    m_deleteButton->updateGeometry();
    m_deleteButton->setEnabled(m_selection->count() > 0);
    m_empty->setVisible(empty);
    m_empty->setGeometry(m_list->viewport()->rect());
    // The delegate reads ticks and highlights while painting, so a changed selection shows only
    // after this repaint.
    m_list->viewport()->update();
}

void NoteListPane::markOpenNote(const QUuid &uid)
{
    // Only the shown rows that take or lose the mark are drawn again, not the whole screenful.
    const QUuid was = std::exchange(m_openNote, uid);
    QWidget *viewport = m_list->viewport();
    // The walk starts at the row at the viewport's top. If no row lies there, as in an empty list,
    // the whole viewport is repainted instead.
    QModelIndex row = m_list->indexAt(QPoint(0, 0));
    if (!row.isValid()) {
        viewport->update();
        return;
    }
    // Ends at the first row that starts below the viewport, or after the last row, where
    // siblingAtRow gives an invalid index. With 58 px rows scrolled to the top of a 580 px
    // viewport, ten rows are checked and the eleventh, at 580, stops it.
    for (; row.isValid(); row = row.siblingAtRow(row.row() + 1)) {
        const QRect place = m_list->visualRect(row);
        if (place.top() >= viewport->height())
            break;
        const QUuid id = m_model->at(row.row())->uid();
        if (id == uid || id == was)
            viewport->update(place);
    }
}

void NoteListPane::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeScope::of(this).side);
    // The empty state covers the list's room, whatever size it has now.
    if (m_empty->geometry() != m_list->viewport()->rect())
        m_empty->setGeometry(m_list->viewport()->rect());
}

void NoteListPane::newNote()
{
    m_environment.appState->newNote(*m_environment.context);
}

void NoteListPane::newVoiceMemoNote()
{
    AppState *state = m_environment.appState;
    Note *note = state->newNote(*m_environment.context);
    // Written directly: the title is the note's first, not an edit.
    note->setTitle(u"음성 메모 "_s + Fmt::mmddTime(m_environment.clock->now()));
    // Comes after the title, so whatever answers the new memo id finds the note already titled.
    state->setVoiceMemoNoteID(note->uid());
}

void NoteListPane::activate(const Note &note, Qt::KeyboardModifiers modifiers)
{
    // Shift is tested first, so Shift and Ctrl together extend the range. The open note's uid goes
    // along with the listed ids and the clicked one.
    if (modifiers & Qt::ShiftModifier) {
        m_selection->extend(m_model->listedIDs(), note.uid(), m_environment.appState->selectedNoteID());
        return;
    }
    // Ctrl on a row enters selection mode with that note when the mode is off, and toggles it when
    // it is on. It does not open the note.
    if (modifiers & Qt::ControlModifier) {
        if (m_selection->isSelecting())
            m_selection->toggle(note.uid());
        else
            m_selection->beginWith(note.uid());
        return;
    }
    if (m_selection->isSelecting())
        m_selection->toggle(note.uid());
    else
        m_environment.appState->open(note);
}

void NoteListPane::togglePinned(Note &note)
{
    note.setIsPinned(!note.isPinned());
    // The list orders by the later edit within a day, so the stamp can also move the note among
    // its neighbours, not only into or out of the pinned ones.
    note.setUpdatedAt(m_environment.clock->now());
}

void NoteListPane::deleteNow(Note &note)
{
    // Removes the note without a question, unlike the picked notes, which go through
    // confirmDeletePicked.
    m_deletion->remove({&note}, false);
}

bool NoteListPane::askToDelete(QWidget *parent, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, title, QMessageBox::NoButton, parent);
    // A title with markup characters is shown as typed instead of being read as rich text.
    box.setTextFormat(Qt::PlainText);
    QPushButton *remove = box.addButton(u"삭제"_s, QMessageBox::DestructiveRole);
    box.addButton(u"취소"_s, QMessageBox::RejectRole);
    // Return confirms the deletion, since the delete button is the default.
    box.setDefaultButton(remove);
    box.exec();
    // The clicked button is compared because exec() returns no standard button code for custom
    // buttons. Cancelling or closing the box gives false.
    return box.clickedButton() == remove;
}

void NoteListPane::confirmDeletePicked()
{
    // Stops before the question, so no box appears when nothing is ticked.
    if (m_selection->count() == 0)
        return;
    if (m_confirm(this, m_selection->confirmTitle()))
        deletePicked();
}

void NoteListPane::deletePicked()
{
    QList<Note *> notes;
    // Goes through all notes of the context, not the listed rows, so a ticked note that the filter
    // hides is deleted too. Picks whose note no longer exists match nothing.
    for (Note *note : m_environment.context->fetch<Note>()) {
        if (m_selection->isPicked(note->uid()))
            notes.append(note);
    }
    // The store is saved even when no pick names a live note any more.
    if (notes.isEmpty())
        m_environment.context->save();
    else
        m_deletion->remove(notes, true);
    // Must come last: the loop above reads the picks, and finish ends the mode they belong to.
    m_selection->finish();
}

void NoteListPane::showRowMenu(const QPoint &position)
{
    // The position is in the viewport's coordinates, as a scroll area reports it, which is why the
    // viewport also maps it to the screen below.
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid())
        return;
    Note *note = m_model->at(index.row());
    // The menu lives on the stack: exec() runs its own event loop, and the chosen action is
    // carried out before it returns.
    QMenu menu(this);
    menu.addAction(u"여러 개 선택"_s, this, [this, note] { m_selection->beginWith(note->uid()); });
    menu.addAction(
        note->isPinned() ? u"고정 해제"_s : u"상단 고정"_s, this, [this, note] { togglePinned(*note); });
    menu.addAction(u"이 날짜 캘린더 보기"_s, this,
        [this, note] { m_environment.appState->openCalendarDay(note->date()); });
    menu.addSeparator();
    menu.addAction(u"삭제"_s, this, [this, note] { deleteNow(*note); });
    menu.exec(m_list->viewport()->mapToGlobal(position));
}
