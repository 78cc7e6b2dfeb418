/*
 * Runs the page on which one note is read, written, drawn on and spoken into. The mode and the
 * layout class decide its shape: applyMode sets widths and margins, then placeBody makes the parts
 * a mode needs on first use and hides the others, so slots must expect parts that are still null.
 * An edit of the title or the body starts a pause timer whose timeout saves the store, and changes
 * to the note come back through onChanged, which brings tags, editor, preview and footer up to
 * date. Speech phases drive the voice strip, the shared player drives the playback footer, and
 * leaving the screen lets go of both.
 */
#include "ui/notes/note_editor_pane.h"

#include "core/demo/demo_mode.h"
#include "core/notes/link_suggestions.h"
#include "core/notes/note_font_settings.h"
#include "core/notes/note_footer.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/settings_table.h"
#include "core/store/task_item.h"
#include "core/store/touchable.h"
#include "core/store/uuid_text.h"
#include "core/sync/sync_engine.h"
#include "core/tasks/task_actions.h"
#include "core/voice/note_voice_memo.h"
#include "core/voice/speech_input.h"
#include "core/voice/voice_memo_player.h"
#include "core/voice/voice_services.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/field_draft.h"
#include "ui/design/hairline.h"
#include "ui/design/icons.h"
#include "ui/design/mono_border.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/design/wrapped_text.h"
#include "ui/ink/drawing_thumbnail.h"
#include "ui/ink/handwriting_surface.h"
#include "ui/notes/format_toolbar.h"
#include "ui/notes/link_suggestions_view.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/markdown_view.h"
#include "ui/notes/note_buttons.h"
#include "ui/notes/note_deletion.h"
#include "ui/notes/note_meta_row.h"
#include "ui/notes/notes_layout.h"
#include "ui/notes/table_editor_sheet.h"
#include "ui/state/app_state.h"
#include "ui/voice/voice_capture_bar.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The title: one bold text that wraps onto more lines as it grows. Return goes on to the body
// instead of breaking the line, and pasted line breaks become spaces.
class TitleField : public QTextEdit
{
public:
    explicit TitleField(QWidget *parent)
        : QTextEdit(parent)
    {
        setAcceptRichText(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setPlaceholderText(u"제목"_s);
        setTabChangesFocus(true);
        viewport()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        document()->setDocumentMargin(0);
        // New text and a new wrap both change the document's size, so this one signal keeps the
        // field as tall as its lines.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    }

    // Rounded up so the last line is not clipped, with 2 to spare: a document 41.3 high gives a
    // field of 44.
    void fitHeight() { setFixedHeight(int(std::ceil(document()->size().height())) + 2); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // No modifier is looked at, so Shift+Return goes on as well and a typed key cannot put a
        // line break into the title. Where it goes is the tab order set in ensureEditArea.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            focusNextChild();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        QString text = source->text();
        // The pair goes first, or it would turn into two spaces: "a\r\nb" becomes "a b". Dropped
        // text comes through here as well as pasted text.
        text.replace(u"\r\n"_s, u" "_s);
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
        insertPlainText(text);
    }
};

// The preview's scroll area, which also goes to the top and the end of the note with Ctrl+Home
// and Ctrl+End, or Home and End, as a page of text read in any viewer does.
class PreviewScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool plain = event->modifiers() == Qt::NoModifier;
        // Home counts when no modifier is held; with Shift, say, it falls through to the scroll
        // area's own handling.
        if (event->matches(QKeySequence::MoveToStartOfDocument) || (plain && event->key() == Qt::Key_Home)) {
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
            return;
        }
        if (event->matches(QKeySequence::MoveToEndOfDocument) || (plain && event->key() == Qt::Key_End)) {
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
            return;
        }
        QScrollArea::keyPressEvent(event);
    }
};

QList<Note *> notesNewestFirst(const ModelContext &context)
{
    QList<Note *> notes = context.fetch<Note>();
    // Stable, so notes of the same date keep the order the fetch gave them.
    std::stable_sort(
        notes.begin(), notes.end(), [](const Note *a, const Note *b) { return a->date() > b->date(); });
    return notes;
}

QList<TaskItem *> tasksInOrder(const ModelContext &context)
{
    QList<TaskItem *> tasks = context.fetch<TaskItem>();
    std::stable_sort(tasks.begin(), tasks.end(),
        [](const TaskItem *a, const TaskItem *b) { return a->sortOrder() < b->sortOrder(); });
    return tasks;
}

QLabel *footerLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DesignFont::mono(10));
    // A palette role, not a fixed colour, so the label follows the palette when it changes.
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

NoteFooter::SyncState syncState(const SyncEngine &sync)
{
    NoteFooter::SyncState state;
    state.signedIn = sync.isSignedIn();
    // No default case: a phase kind added to the engine then draws a compiler warning, where that
    // warning is on, and does not pass unnoticed.
    switch (sync.phase().kind) {
    case SyncEngine::Phase::Kind::idle:
        state.activity = NoteFooter::SyncState::Activity::idle;
        break;
    case SyncEngine::Phase::Kind::syncing:
        state.activity = NoteFooter::SyncState::Activity::syncing;
        break;
    case SyncEngine::Phase::Kind::failed:
        state.activity = NoteFooter::SyncState::Activity::failed;
        break;
    }
    state.lastSync = sync.lastSyncDate();
    return state;
}

} // namespace

// Members are initialised in the order the class declares them, and several take an earlier one as
// parent or argument (m_meta takes m_metaBand, m_title takes m_titleBand, m_memo takes m_speech),
// so that order must hold. The note and the environment's clock, voice and context are
// dereferenced here and must not be null; `deletion` may be.
NoteEditorPane::NoteEditorPane(Note *note, const ShellEnvironment &environment, NoteDeletion *deletion,
    LayoutClass layout, bool showSideToggle, QWidget *parent)
    : QWidget(parent)
    , m_note(note)
    , m_environment(environment)
    , m_layout(layout)
    , m_facts(note->content())
    , m_controller(new MarkdownEditorController(this))
    , m_saveTimer(environment.clock->makeTimer())
    , m_column(new QVBoxLayout(this))
    , m_metaBand(new QWidget(this))
    , m_metaLead(new QSpacerItem(0, 0))
    , m_meta(new NoteMetaRow(note, environment, deletion, showSideToggle, m_metaBand))
    , m_metaTrail(new QSpacerItem(0, 0))
    , m_titleBand(new QWidget(this))
    , m_title(new TitleField(m_titleBand))
    , m_titleDraft(new FieldDraft(
          m_title, [this] { return m_title->toPlainText(); },
          [this](const QString &title) {
              // setPlainText emits textChanged like typing does. The flag keeps the handler from
              // taking a title shown by the program for an edit, which would write it back to the
              // note and start the save timer.
              m_syncingTitle = true;
              m_title->setPlainText(title);
              m_syncingTitle = false;
          },
          [this](const QString &title) { writeTitle(title); }))
    , m_speech(environment.voice->makeSpeechInput(this))
    , m_memo(new NoteVoiceMemo(*m_speech, environment.voice->memos(), &environment.voice->player(),
          *environment.context, *environment.clock, this))
    , m_voiceBand(new QWidget(this))
    , m_voiceColumn(new QWidget(m_voiceBand))
    , m_voiceFailure(new WrappedLabel(QString(), m_voiceColumn))
    , m_body(new QWidget(this))
    , m_bodyRow(new QHBoxLayout(m_body))
    , m_sizeLabel(footerLabel(this))
    , m_stopPlayback(
          new TextButton(NoteFooter::stopPlaybackTitle, DesignFont::mono(10), &Theme::accent, this))
    , m_missingNotice(new ToneLabel(DesignFont::mono(10), ToneLabel::Tone::danger, this))
    , m_missingTimer(environment.clock->makeTimer())
    , m_changeLabel(footerLabel(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Its paint fills all of it with the page's colour: nothing beneath it is drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *metaLayout = new QHBoxLayout(m_metaBand);
    metaLayout->setSpacing(0);
    metaLayout->addSpacerItem(m_metaLead);
    m_meta->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    metaLayout->addWidget(m_meta);
    metaLayout->addSpacerItem(m_metaTrail);
    m_column->addWidget(m_metaBand);

    QFont titleFont = DesignFont::body(30, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    m_title->setFont(titleFont);
    // Filled before textChanged is connected below, so opening a note does not count as typing.
    m_title->setPlainText(note->title());
    auto *titleLayout = new QHBoxLayout(m_titleBand);
    // With weights 1, 1000 and 1 the title takes nearly all the width until it meets its maximum;
    // what is left is then shared evenly. A title held to 700 in a room of 900 gets 100 on either
    // side. applyMode changes the weight of the first of these stretches by its index, so it must
    // stay first.
    titleLayout->addStretch(1);
    titleLayout->addWidget(m_title, 1000);
    titleLayout->addStretch(1);
    m_column->addWidget(m_titleBand);

    // The engine goes with the memo bookkeeping, which may outlive the pane to finish a memo.
    m_speech->setParent(m_memo);
    m_memo->setNote(note);
    // Up to its greatest width the strip takes the room; beyond it, the room is shared around it.
    auto *voiceRow = new QHBoxLayout(m_voiceBand);
    voiceRow->addStretch(1);
    voiceRow->addWidget(m_voiceColumn, 1000);
    voiceRow->addStretch(1);
    auto *voiceColumn = new QVBoxLayout(m_voiceColumn);
    voiceColumn->setContentsMargins(0, 0, 0, 0);
    voiceColumn->setSpacing(0);
    m_voiceFailure->setFont(DesignFont::mono(11));
    m_voiceFailure->setTone(WrappedLabel::Tone::danger);
    voiceColumn->addWidget(m_voiceFailure);
    m_column->addWidget(m_voiceBand);

    m_bodyRow->setContentsMargins(0, 0, 0, 0);
    m_bodyRow->setSpacing(0);
    // The one part of the column with a stretch factor: it takes the height that the rows above
    // and below leave over.
    m_column->addWidget(m_body, 1);
    m_column->addWidget(new Hairline(Qt::Horizontal, this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 8, 20, 8);
    footer->setSpacing(8);
    footer->addWidget(m_sizeLabel);
    footer->addWidget(m_stopPlayback);
    m_missingNotice->setText(NoteFooter::missingMemoNotice);
    footer->addWidget(m_missingNotice);
    footer->addStretch(1);
    footer->addWidget(m_changeLabel);
    m_column->addLayout(footer);

    connect(m_title, &QTextEdit::textChanged, this, [this] {
        if (m_syncingTitle)
            return;
        // The draft hears of the edit before the note is written, because a title change reported
        // by the store ends in m_titleDraft->show, which has to know that the user is typing.
        m_titleDraft->edited();
        writeTitle(m_title->toPlainText());
    });
    connect(m_meta, &NoteMetaRow::modeChosen, this, &NoteEditorPane::chooseMode);
    connect(m_meta, &NoteMetaRow::sideToggled, this, &NoteEditorPane::sideToggled);
    connect(environment.context, &ModelContext::changed, this, &NoteEditorPane::onChanged);
    connect(environment.sync, &SyncEngine::signedInChanged, this, &NoteEditorPane::updateFooter);
    connect(environment.sync, &SyncEngine::phaseChanged, this, &NoteEditorPane::updateFooter);
    connect(environment.sync, &SyncEngine::lastSyncDateChanged, this, &NoteEditorPane::updateFooter);
    connect(m_meta, &NoteMetaRow::micClicked, m_memo, &NoteVoiceMemo::toggle);
    connect(m_speech, &SpeechInput::phaseChanged, this, &NoteEditorPane::updateVoiceStrip);
    // A hidden pane leaves the request standing in the app state; showEvent looks for it when the
    // pane appears.
    connect(environment.appState, &AppState::voiceMemoNoteIDChanged, this, [this] {
        if (isVisible())
            takeMemoRequest();
    });
    // A delete command cancels a memo being recorded into the note, so its file goes too.
    if (deletion) {
        connect(deletion, &NoteDeletion::aboutToRemove, this, [this](const QList<Note *> &notes) {
            if (notes.contains(m_note))
                m_memo->cancelMemo();
        });
    }
    VoiceMemoPlayer *player = &environment.voice->player();
    connect(player, &VoiceMemoPlayer::playingChanged, this, &NoteEditorPane::updatePlayback);
    connect(player, &VoiceMemoPlayer::missingChanged, this, [this, player] {
        // Another missing memo keeps the notice up for its full time.
        if (!player->missingName().isEmpty())
            m_missingTimer->stop();
        // After a new missing name the timer is stopped, so this starts it afresh; after an
        // emptied name it is this call that stops a timer still running.
        updatePlayback();
    });
    connect(m_stopPlayback, &QAbstractButton::clicked, player, &VoiceMemoPlayer::stop);
    connect(m_missingTimer.get(), &ClockTimer::timeout, player, &VoiceMemoPlayer::clearMissing);
    connect(m_saveTimer.get(), &ClockTimer::timeout, this, &NoteEditorPane::save);
    // Quitting inside the typing pause would otherwise lose the last edits.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &NoteEditorPane::save);
    connect(
        m_controller, &MarkdownEditorController::linkQueryChanged, this, &NoteEditorPane::showSuggestions);
    connect(
        m_controller, &MarkdownEditorController::tableAtCursorChanged, this, &NoteEditorPane::updateOverlays);
    connect(m_controller, &MarkdownEditorController::tableToEditChanged, this, &NoteEditorPane::openTable);

    m_meta->setLayoutClass(layout);
    m_meta->setTags(m_facts.tags());
    // Set directly and not through chooseMode: the mode a note opens in is no choice of the user's
    // and must not be stored as one.
    m_mode = openingMode(*note, *environment.defaults, layout);
    applyMode();
    updateFooter();
    updateVoiceStrip();
    updatePlayback();
}

NoteEditorPane::~NoteEditorPane()
{
    // Leaving the screen can change the engine's phase and the player's state, and the engine may
    // live on with the memo. Neither may call back into a pane that is being taken down.
    // Connections to other receivers, such as the memo, are untouched.
    disconnect(m_speech, nullptr, this, nullptr);
    disconnect(&m_environment.voice->player(), nullptr, this, nullptr);
    leaveScreen();
    // The bar was built on a reference to the speech engine, which now belongs to m_memo, so it
    // goes before either can. It is null if nothing was ever recorded here, and deleting null does
    // nothing.
    delete m_captureBar;
    // A memo still finishing reaches its note after the pane has gone.
    if (m_memo->isFinishing()) {
        // As a child of the context it is freed when it reports `finished`, or at the latest
        // together with the context.
        m_memo->setParent(m_environment.context);
        connect(m_memo, &NoteVoiceMemo::finished, m_memo, &QObject::deleteLater);
    }
    // Switching notes saves what was typed into this one: the title and the table cells of the
    // preview too, now, while the pane that saves is whole (a cell left to its focus leaving would
    // report to a pane half gone).
    m_titleDraft->commit();
    if (m_preview)
        m_preview->setNote(nullptr);
    // Comes last to take in what the title and the preview have just written; it also stops the
    // timer that writeTitle may have started.
    save();
}

// Gathers what the choice depends on and leaves the rule itself to EditorModes. It reads no member
// of the pane, so the constructor can call it before m_mode has a value.
EditorMode NoteEditorPane::openingMode(const Note &note, const Defaults &defaults, LayoutClass layout)
{
    EditorModes::Opening opening;
    opening.storedCode = defaults.stored(Settings::noteEditorMode);
    // A sketch with no text at all counts as handwriting only; a single typed character is enough
    // to make it false.
    opening.handwritingOnly = (note.hasDrawing() || note.hasPages()) && note.content().isEmpty();
    opening.layout = layout;
    opening.canDraw = true;
    if (DemoMode::isOn(defaults)) {
        // In demo mode the drawing switch wins over a mode given by label; with neither set,
        // demoMode keeps its default.
        if (defaults.value(Settings::bwDraw))
            opening.demoMode = EditorMode::draw;
        else if (const std::optional<QString> code = defaults.stored(Settings::bwNoteMode))
            opening.demoMode = EditorModes::fromLabel(*code);
    }
    return EditorModes::opening(opening);
}

QTextEdit *NoteEditorPane::titleField() const
{
    return m_title;
}

void NoteEditorPane::chooseMode(EditorMode mode)
{
    // Stored even when the mode is already the current one, since that one may have come from the
    // opening rules or from the phone fallback and not from the setting. What is stored is the
    // enumerator's number, so renumbering EditorMode would change the meaning of settings already
    // saved.
    if (EditorModes::isRemembered(mode))
        m_environment.defaults->set(Settings::noteEditorMode, qint64(mode));
    if (mode == m_mode)
        return;
    m_mode = mode;
    applyMode();
    // What was typed is stored once the editor has given way, as when the note is left.
    save();
}

void NoteEditorPane::setLayoutClass(LayoutClass layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    m_meta->setLayoutClass(layout);
    // A phone-width window has no room for both sides.
    if (layout == LayoutClass::phone && m_mode == EditorMode::split)
        m_mode = EditorMode::edit;
    applyMode();
}

// Builds the editor, its toolbar and its overlays once; m_editArea doubles as the mark that this
// was done. They are later hidden and shown, not rebuilt, so the editor widget is the same one
// after a change of mode.
void NoteEditorPane::ensureEditArea()
{
    if (m_editArea)
        return;
    m_editArea = new QWidget(m_body);
    // Beside the preview in SPLIT the two take even halves, whatever their texts ask for: an empty
    // preview keeps its half from the start.
    m_editArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(m_editArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_toolbar = new FormatToolbar(m_controller, m_editArea);
    column->addWidget(m_toolbar);

    auto *stack = new QWidget(m_editArea);
    auto *grid = new QGridLayout(stack);
    grid->setContentsMargins(0, 0, 0, 0);
    const NoteFontSettings fonts = NoteFontSettings::current(*m_environment.defaults);
    m_editor = new MarkdownEditor(m_controller, m_environment.defaults, *m_environment.clock,
        MarkdownEditor::styleFor(ThemeScope::of(this), fonts), stack);
    Defaults *defaults = m_environment.defaults;
    // `fonts` above is a snapshot for the first style. The editor is also handed a function, so
    // that it can read the settings as they stand when the appearance changes.
    m_editor->followAppearance(
        m_environment.themes, [defaults] { return NoteFontSettings::current(*defaults); });
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->viewport()->setAutoFillBackground(false);
    // Return in the title, like Tab, goes on to the text, not to the toolbar above it.
    setTabOrder(m_title, m_editor);
    // Editor, hint, suggestions and table button all share cell (0, 0), where the grid lays them
    // over one another. Those made later lie above, so the editor has to come first.
    grid->addWidget(m_editor, 0, 0);

    m_hint = new QLabel(hintText, stack);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(DesignFont::body(15));
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_hint->setContentsMargins(4, 8, 0, 0);
    // The hint lies over the editor's first line; clicks must pass through it to place the cursor.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(m_hint, 0, 0, Qt::AlignTop | Qt::AlignLeft);

    m_suggestions = new LinkSuggestionsView(stack);
    m_suggestions->setContentsMargins(0, 0, 0, 0);
    m_suggestions->hide();
    auto *suggestionsBox = new QVBoxLayout;
    suggestionsBox->setContentsMargins(0, 40, 0, 0);
    suggestionsBox->addWidget(m_suggestions, 0, Qt::AlignHCenter);
    suggestionsBox->addStretch(1);
    grid->addLayout(suggestionsBox, 0, 0);
    connect(
        m_suggestions, &LinkSuggestionsView::picked, m_controller, &MarkdownEditorController::completeLink);
    connect(m_suggestions, &LinkSuggestionsView::dismissed, m_controller,
        &MarkdownEditorController::dismissLinkQuery);

    m_tableButton = new TextButton(u"표 편집"_s, DesignFont::body(12), &Theme::text, stack);
    m_tableButton->setFrame(QMargins(10, 5, 10, 5), 6);
    // TextButton paints no plate of its own when idle, so without this the note's text would show
    // through the button.
    m_tableButton->setAutoFillBackground(true);
    m_tableButton->hide();
    auto *tableBox = new QVBoxLayout;
    tableBox->setContentsMargins(0, 4, 0, 0);
    tableBox->addWidget(m_tableButton, 0, Qt::AlignRight);
    tableBox->addStretch(1);
    grid->addLayout(tableBox, 0, 0);
    connect(m_tableButton, &QAbstractButton::clicked, this, [this] {
        // The click goes through the controller, whose tableToEditChanged brings it to openTable.
        // If the cursor has left the table by then, nothing happens.
        if (const std::optional<qsizetype> table = m_controller->tableAtCursor())
            m_controller->setTableToEdit(*table);
    });
    column->addWidget(stack, 1);
    // The note goes in once every overlay stands: its caret state (a table at the very start, a
    // link being typed) reaches them at once.
    m_editor->bindNote(m_note);
    // Connected after bindNote, so loading the note's text does not start the save timer.
    connect(m_editor, &MarkdownEditor::textEdited, this, &NoteEditorPane::onTextEdited);
    updateOverlays();
}

// Made on first use and kept, like the edit area. The scroll area holds a page, and the page holds
// the view between two stretches, so that the view can be centred at its reading width.
void NoteEditorPane::ensurePreview()
{
    if (m_preview)
        return;
    m_previewScroll = new PreviewScroll(m_body);
    m_previewScroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // as the edit area
    m_previewScroll->setFrameShape(QFrame::NoFrame);
    m_previewScroll->setWidgetResizable(true);
    m_previewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_previewScroll->viewport()->setAutoFillBackground(false);
    m_previewPage = new QWidget(m_previewScroll);
    m_previewPage->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_previewPage);
    auto *row = new QHBoxLayout;
    m_preview = new MarkdownView(*m_environment.clock, m_previewPage);
    m_preview->setFonts(NoteFontSettings::current(*m_environment.defaults), 15, 1.8);
    // The view is the connection's context, so the connection ends with it. Keys that are not font
    // settings are passed over, which spares a new layout when, say, the editor mode is stored.
    connect(m_environment.defaults, &Defaults::changed, m_preview, [this](const QString &key) {
        if (NoteFontSettings::isKey(key))
            m_preview->setFonts(NoteFontSettings::current(*m_environment.defaults), 15, 1.8);
    });
    m_preview->setLinks(m_environment.links);
    m_preview->setDrawingThumbnail(
        [](const QByteArray &drawing) -> QWidget * { return DrawingThumbnail::make(drawing); });
    // The note goes in after fonts, links and the thumbnail maker, so its first layout already has
    // them.
    m_preview->setNote(m_note);
    // Up to its greatest width the preview takes the room; beyond it, the room is shared around it.
    row->addStretch(1);
    row->addWidget(m_preview, 1000);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    m_previewScroll->setWidget(m_previewPage);

    AppState *state = m_environment.appState;
    ModelContext *context = m_environment.context;
    connect(m_preview, &MarkdownView::noteOpenRequested, this, [state](Note *note) { state->open(*note); });
    connect(
        m_preview, &MarkdownView::taskOpenRequested, this, [state](TaskItem *task) { state->open(*task); });
    connect(
        m_preview, &MarkdownView::noteCreationRequested, this, [this, state, context](const QString &title) {
            state->newNote(*context, m_environment.clock->now(), title);
        });
    connect(m_preview, &MarkdownView::tagFilterRequested, this, [state](const QString &tag) {
        // The filter is set before the tab, so the notes tab is already narrowed to the tag when
        // it comes up.
        state->setNoteFilter(NoteFilter::byTag(tag));
        state->setTab(MainTab::notes);
    });
    connect(m_preview, &MarkdownView::taskToggleRequested, this, [this](TaskItem *task) {
        TaskActions::toggleComplete(*task, *m_environment.reminders, m_environment.clock->now());
    });
    // The preview asks for a save outright, so this one does not wait for the typing pause.
    connect(m_preview, &MarkdownView::saveRequested, this, &NoteEditorPane::save);
    VoiceMemoPlayer *player = &m_environment.voice->player();
    connect(m_preview, &MarkdownView::voiceMemoToggleRequested, player, &VoiceMemoPlayer::toggle);
}

// Sets again all that hangs on m_mode or m_layout. Callers change those fields first and then call
// this; running it twice with the same values gives the same page.
void NoteEditorPane::applyMode()
{
    const bool draw = m_mode == EditorMode::draw;
    m_meta->setMode(m_mode);
    const int inset = NotesLayout::horizontalInset(m_layout);
    const int width = NotesLayout::readingWidth(m_layout);
    // The row stands alike in every mode, so the mode switch stays under the pointer that used it.
    m_metaBand->layout()->setContentsMargins(
        metaMinInset, m_layout == LayoutClass::phone ? 12 : 28, metaMinInset, 12);
    // Up to its greatest width the row takes the room; the spacers beside it share the rest, which
    // centres it.
    m_meta->setMaximumWidth(width);
    // Must follow the line above: it reads the row's maximum width.
    fitMetaInsets();

    m_titleBand->setVisible(!draw);
    m_titleBand->layout()->setContentsMargins(inset, 0, inset, 10);
    m_title->setMaximumWidth(width);
    // Up to its greatest width the title takes the room; the rest lies after it in SPLIT, around
    // it otherwise.
    auto *titleLayout = static_cast<QHBoxLayout *>(m_titleBand->layout());
    // Index 0 is the stretch before the title. At weight 0 it takes no share, so the spare width
    // all falls after the title and the title stands at the left edge, over the editor.
    titleLayout->setStretch(0, m_mode == EditorMode::split ? 0 : 1);
    m_voiceBand->layout()->setContentsMargins(inset, 0, inset, 10);
    m_voiceColumn->setMaximumWidth(width);
    placeBody();
}

void NoteEditorPane::fitMetaInsets()
{
    // Past the least inset, the row's inset gives way to the row's full forms before they turn
    // short, and never holds the window above the width where its columns change.
    const int inset = NotesLayout::horizontalInset(m_layout);
    // What is left once the least insets and the row's full form are paid for, the row counted no
    // wider than its maximum. Say metaMinInset were 8, the inset 32 and the full form 660: a pane
    // 700 wide leaves 24, so 12 on either side; at 670 the room is -6 and the clamp gives 0,
    // leaving the row to shorten itself.
    const int room = width() - 2 * metaMinInset - std::min(m_meta->fullWidth(), m_meta->maximumWidth());
    // std::clamp needs its bounds in order, so horizontalInset must not be less than metaMinInset
    // for any layout class.
    const int give = std::clamp(room / 2, 0, inset - metaMinInset);
    // Runs at every resize, so an unchanged width leaves the layout alone. Looking at the leading
    // spacer is enough, as both are set together.
    if (give == m_metaLead->sizeHint().width())
        return;
    m_metaLead->changeSize(give, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_metaTrail->changeSize(give, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A spacer's new size is not noticed by its layout until the layout is invalidated.
    m_metaBand->layout()->invalidate();
}

void NoteEditorPane::placeBody()
{
    // takeAt hands over the layout item, which must be deleted here; the widget inside it is not
    // deleted with it and stays a child of m_body.
    while (m_bodyRow->count() > 0)
        delete m_bodyRow->takeAt(0);
    // All parts are hidden first and the chosen mode shows its own, so no case needs to know which
    // mode came before. Parts not made yet are null.
    for (QWidget *part : {m_editArea, static_cast<QWidget *>(m_previewScroll), m_splitLine, m_drawArea}) {
        if (part)
            part->hide();
    }
    const int inset = NotesLayout::horizontalInset(m_layout);
    const int width = NotesLayout::readingWidth(m_layout);
    switch (m_mode) {
    case EditorMode::edit:
        ensureEditArea();
        // Set on each visit, because SPLIT lifts the limit on this same widget.
        m_editArea->setMaximumWidth(width);
        m_bodyRow->setContentsMargins(inset, 0, inset, 0);
        m_bodyRow->addStretch(1);
        m_bodyRow->addWidget(m_editArea, 1000);
        m_bodyRow->addStretch(1);
        m_editArea->show();
        break;
    case EditorMode::view:
        ensurePreview();
        // onChanged passes over a preview that is not visible, so it may be behind the note and
        // has to catch up before it is shown.
        m_preview->refresh();
        m_bodyRow->setContentsMargins(0, 0, 0, 0);
        m_previewPage->layout()->setContentsMargins(inset, 0, inset, 40);
        m_preview->setMaximumWidth(width);
        m_bodyRow->addWidget(m_previewScroll, 1);
        m_previewScroll->show();
        break;
    case EditorMode::split:
        ensureEditArea();
        ensurePreview();
        m_preview->refresh();
        // Needed by this mode alone, so made here; from then on the loop above hides it for the
        // other modes.
        if (!m_splitLine)
            m_splitLine = new Hairline(Qt::Vertical, m_body);
        m_bodyRow->setContentsMargins(0, 0, 0, 0);
        // Half the window sets the width here, not the reading width, so the limit the other modes
        // put on the part is lifted. The preview's is lifted below in the same way.
        m_editArea->setMaximumWidth(QWIDGETSIZE_MAX);
        m_editArea->setContentsMargins(32, 0, 32, 0);
        m_bodyRow->addWidget(m_editArea, 1);
        m_bodyRow->addWidget(m_splitLine);
        m_previewPage->layout()->setContentsMargins(32, 0, 32, 40);
        m_preview->setMaximumWidth(QWIDGETSIZE_MAX);
        m_bodyRow->addWidget(m_previewScroll, 1);
        m_editArea->show();
        m_splitLine->show();
        m_previewScroll->show();
        break;
    case EditorMode::draw:
        // The handwriting surface is made when the note is first drawn on and then kept, so
        // leaving DRAW and coming back finds the same one.
        if (!m_drawArea) {
            m_drawArea = new QWidget(m_body);
            auto *column = new QVBoxLayout(m_drawArea);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            column->addWidget(new Hairline(Qt::Horizontal, m_drawArea));
            m_surface = new HandwritingSurface(m_note, m_environment, m_drawArea);
            column->addWidget(m_surface, 1);
        }
        m_bodyRow->setContentsMargins(0, 0, 0, 0);
        m_bodyRow->addWidget(m_drawArea, 1);
        m_drawArea->show();
        break;
    }
    // SPLIT gives the edit area margins of 32; in EDIT the room comes from m_bodyRow's own
    // margins, and keeping both would indent the text twice.
    if (m_editArea && m_mode == EditorMode::edit)
        m_editArea->setContentsMargins(0, 0, 0, 0);
}

void NoteEditorPane::onChanged(PersistentModel *record, int property)
{
    // The signal tells of changes to other records of the context too. The check comes before the
    // cast below, because a property number has this meaning for a Note alone.
    if (record != m_note)
        return;
    using P = Note::Property;
    switch (P(property)) {
    case P::content:
        // First, because the tags, the row's width and the footer's counts are all taken from
        // m_facts.
        m_facts.update(m_note->content());
        m_meta->setTags(m_facts.tags());
        // Other tags can change the width of the row's full form, on which the insets depend.
        fitMetaInsets();
        // A change made elsewhere (the preview's boxes, a table sheet, sync) reaches the editor.
        if (m_editor)
            m_editor->setDocumentText(m_note->content(), UuidText::format(m_note->uid()));
        if (m_preview && m_preview->isVisible())
            m_preview->refresh();
        updateOverlays();
        updateFooter();
        break;
    case P::title:
        // A title changed elsewhere while the user types one keeps the typed one.
        m_titleDraft->show(m_note->title());
        break;
    case P::updatedAt:
    case P::drawingData:
        // The footer shows the time of the last change and whether there is a drawing, and the
        // preview shows the drawing's thumbnail, so both kinds of change end here.
        updateFooter();
        if (m_preview && m_preview->isVisible())
            m_preview->refresh();
        break;
    default:
        break;
    }
}

// Typing and the draft's commit both come through here. The title and the current time go to
// Touchable::edit together, and the store is written later by the timer.
void NoteEditorPane::writeTitle(const QString &title)
{
    Touchable::edit(*m_note, &Note::setTitle, title, m_environment.clock->now());
    onTextEdited();
}

void NoteEditorPane::onTextEdited()
{
    m_saveTimer->start(std::chrono::milliseconds(savePauseMsecs));
}

// Called from many places, among them the timer, hiding, a mode change, quitting and the
// destructor, so it has to bear being repeated: the pending timer is dropped and an unchanged
// context is not written.
void NoteEditorPane::save()
{
    m_saveTimer->stop();
    ModelContext *context = m_environment.context;
    if (context && context->hasChanges())
        context->save();
}

void NoteEditorPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show is the window system bringing back a minimised window. The pane did not
    // leave the screen for that in hideEvent, so there is nothing to take up again.
    if (event->spontaneous())
        return;
    takeMemoRequest();
    updatePlayback();
}

void NoteEditorPane::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A window minimised keeps its pane on screen.
    if (!event->spontaneous())
        leaveScreen();
    // Also when minimised: recording and notice go on, but what was typed is stored.
    save();
}

void NoteEditorPane::takeMemoRequest()
{
    AppState *state = m_environment.appState;
    if (state->voiceMemoNoteID().isNull() || state->voiceMemoNoteID() != m_note->uid())
        return;
    // Cleared before the memo starts, so one request starts one memo. Clearing it brings
    // voiceMemoNoteIDChanged back into this method, which then returns at the null check.
    state->setVoiceMemoNoteID(QUuid());
    m_memo->startMemo();
}

// Reached from hideEvent and again from the destructor, so a second call must do no harm.
void NoteEditorPane::leaveScreen()
{
    m_memo->leave();
    // The notice of a missing file goes with the pane that showed it.
    if (m_missingTimer->isActive()) {
        m_missingTimer->stop();
        m_environment.voice->player().clearMissing();
    }
}

void NoteEditorPane::updateVoiceStrip()
{
    const SpeechInput::Phase phase = m_speech->phase();
    // The bar stays up while the engine finishes, but the row's recording mark goes out as soon as
    // listening ends. On failure the message stands alone, and in any other phase the whole band
    // is hidden, so that its margins take no room.
    const bool capturing = phase == SpeechInput::Phase::listening || phase == SpeechInput::Phase::finishing;
    const bool failed = phase == SpeechInput::Phase::failed;
    if (capturing && !m_captureBar) {
        m_captureBar
            = new VoiceCaptureBar(*m_speech, *m_environment.clock, memoHint, memoDoneLabel, m_voiceColumn);
        connect(m_captureBar, &VoiceCaptureBar::cancelled, m_memo, &NoteVoiceMemo::cancelMemo);
        connect(m_captureBar, &VoiceCaptureBar::done, m_memo, &NoteVoiceMemo::finishMemo);
        // At index 0 the bar stands above the failure label, which the constructor put in first.
        static_cast<QVBoxLayout *>(m_voiceColumn->layout())->insertWidget(0, m_captureBar);
    }
    if (m_captureBar)
        m_captureBar->setVisible(capturing);
    m_voiceFailure->setText(failed ? m_speech->failure() : QString());
    m_voiceFailure->setVisible(failed);
    m_voiceBand->setVisible(capturing || failed);
    m_meta->setRecording(phase == SpeechInput::Phase::listening);
}

void NoteEditorPane::updatePlayback()
{
    const VoiceMemoPlayer &player = m_environment.voice->player();
    const bool playing = !player.playingName().isEmpty();
    // Playing wins: with one memo playing and another name missing, the stop button shows and the
    // notice does not.
    const bool missing = !playing && !player.missingName().isEmpty();
    m_stopPlayback->setVisible(playing);
    m_missingNotice->setVisible(missing);
    if (missing) {
        // A running timer is left alone, since this method also runs when the pane is shown or
        // playback changes, and neither should prolong the notice.
        if (!m_missingTimer->isActive())
            m_missingTimer->start(std::chrono::milliseconds(missingNoticeMsecs));
    } else if (m_missingTimer->isActive()) {
        // The notice left the screen early: it goes at once.
        m_missingTimer->stop();
        m_environment.voice->player().clearMissing();
    }
}

QString NoteEditorPane::sizeText() const
{
    // The counts come from m_facts, which onChanged keeps in step with the content, so the text is
    // not counted again when a sync signal refreshes the footer.
    return NoteFooter::sizeText(m_facts.characterCount(), m_facts.checklistCount(), m_note->hasDrawing());
}

QString NoteEditorPane::changeText() const
{
    // updatedAt serves twice: as the time shown for the change and, beside the sync state, as what
    // the sync label is worked out from.
    return NoteFooter::changeText(
        m_note->updatedAt(), NoteFooter::syncLabel(syncState(*m_environment.sync), m_note->updatedAt()));
}

void NoteEditorPane::updateFooter()
{
    m_sizeLabel->setText(sizeText());
    m_changeLabel->setText(changeText());
}

void NoteEditorPane::updateOverlays()
{
    // One check stands for all the overlays: ensureEditArea makes them together and binds the note
    // after the last of them, so they exist by the time the controller reports a caret state.
    if (!m_editArea)
        return;
    m_hint->setVisible(m_note->content().isEmpty());
    const bool query = m_controller->linkQuery().has_value();
    // The table button gives way while a link is being typed inside a table, so that it does not
    // lie over the suggestions.
    m_tableButton->setVisible(!query && m_controller->tableAtCursor().has_value());
    if (m_tableButton->isVisible())
        m_tableButton->raise();
}

void NoteEditorPane::showSuggestions(const std::optional<QString> &query)
{
    // The controller exists from the constructor on, the list not before the first EDIT or SPLIT.
    if (!m_suggestions)
        return;
    if (!query) {
        m_suggestions->hide();
    } else {
        // Notes and tasks are fetched and sorted anew for each query, so a note made or renamed a
        // moment ago is already among the candidates.
        const ModelContext &context = *m_environment.context;
        m_suggestions->showQuery(*query,
            LinkSuggestions::candidates(
                *query, notesNewestFirst(context), tasksInOrder(context), m_note->uid()));
    }
    updateOverlays();
}

void NoteEditorPane::openTable(const std::optional<qsizetype> &table)
{
    // Closing the sheet sets the controller's table back to none, and that change arrives here
    // too; there is nothing to open for it.
    if (!table)
        return;
    // The sheet's parent is the window, not this pane, so it can outlive the pane. That is also
    // why the pane's theme is handed to it below.
    auto *sheet = new TableEditorSheet(
        m_note, *table, NoteFontSettings::current(*m_environment.defaults), *m_environment.clock, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    ThemeScope::set(sheet, ThemeScope::of(this));
    connect(sheet, &TableEditorSheet::noteChanged, this, &NoteEditorPane::save);
    // Setting the table back to none lets the same table be opened again. The controller is the
    // context: it goes with the pane, and the connection with it, so a sheet closed later does not
    // call into a pane that is gone.
    connect(sheet, &QObject::destroyed, m_controller, [this] { m_controller->setTableToEdit(std::nullopt); });
    sheet->show();
}

void NoteEditorPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitMetaInsets();
}

void NoteEditorPane::paintEvent(QPaintEvent *)
{
    // Has to cover the whole rectangle: the pane is marked as painting opaquely, and a spot left
    // out would keep whatever pixels were there before.
    QPainter(this).fillRect(rect(), ThemeScope::of(this).bg);
}
