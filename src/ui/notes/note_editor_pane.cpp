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
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/icons.h"
#include "ui/design/mono_border.h"
#include "ui/design/theme_scope.h"
#include "ui/ink/drawing_thumbnail.h"
#include "ui/ink/handwriting_surface.h"
#include "ui/notes/format_toolbar.h"
#include "ui/notes/link_suggestions_view.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/markdown_view.h"
#include "ui/notes/note_buttons.h"
#include "ui/notes/note_meta_row.h"
#include "ui/notes/notes_layout.h"
#include "ui/notes/table_editor_sheet.h"
#include "ui/state/app_state.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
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
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    }

    void fitHeight() { setFixedHeight(int(std::ceil(document()->size().height())) + 2); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            focusNextChild();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }

    void insertFromMimeData(const QMimeData *source) override
    {
        QString text = source->text();
        text.replace(u"\r\n"_s, u" "_s);
        text.replace(u'\n', u' ');
        text.replace(u'\r', u' ');
        insertPlainText(text);
    }
};

QList<Note *> notesNewestFirst(const ModelContext &context)
{
    QList<Note *> notes = context.fetch<Note>();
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
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

} // namespace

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
    , m_meta(new NoteMetaRow(note, environment, deletion, showSideToggle, m_metaBand))
    , m_titleBand(new QWidget(this))
    , m_title(new TitleField(m_titleBand))
    , m_body(new QWidget(this))
    , m_bodyRow(new QHBoxLayout(m_body))
    , m_sizeLabel(footerLabel(this))
    , m_changeLabel(footerLabel(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *metaLayout = new QHBoxLayout(m_metaBand);
    m_meta->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    metaLayout->addWidget(m_meta);
    m_column->addWidget(m_metaBand);

    QFont titleFont = DesignFont::body(30, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    m_title->setFont(titleFont);
    m_title->setPlainText(note->title());
    auto *titleLayout = new QHBoxLayout(m_titleBand);
    titleLayout->addWidget(m_title);
    m_column->addWidget(m_titleBand);

    m_bodyRow->setContentsMargins(0, 0, 0, 0);
    m_bodyRow->setSpacing(0);
    m_column->addWidget(m_body, 1);
    m_column->addWidget(new Hairline(Qt::Horizontal, this));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 8, 20, 8);
    footer->addWidget(m_sizeLabel);
    footer->addStretch(1);
    footer->addWidget(m_changeLabel);
    m_column->addLayout(footer);

    connect(m_title, &QTextEdit::textChanged, this, [this] {
        if (m_syncingTitle)
            return;
        Touchable::edit(*m_note, &Note::setTitle, m_title->toPlainText(), m_environment.clock->now());
        onTextEdited();
    });
    connect(m_meta, &NoteMetaRow::modeChosen, this, &NoteEditorPane::chooseMode);
    connect(m_meta, &NoteMetaRow::sideToggled, this, &NoteEditorPane::sideToggled);
    connect(environment.context, &ModelContext::changed, this, &NoteEditorPane::onChanged);
    connect(environment.sync, &SyncEngine::signedInChanged, this, &NoteEditorPane::updateFooter);
    connect(m_saveTimer.get(), &ClockTimer::timeout, this, &NoteEditorPane::save);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &NoteEditorPane::save);
    connect(
        m_controller, &MarkdownEditorController::linkQueryChanged, this, &NoteEditorPane::showSuggestions);
    connect(
        m_controller, &MarkdownEditorController::tableAtCursorChanged, this, &NoteEditorPane::updateOverlays);
    connect(m_controller, &MarkdownEditorController::tableToEditChanged, this, &NoteEditorPane::openTable);

    m_meta->setLayoutClass(layout);
    m_meta->setTags(m_facts.tags());
    m_mode = openingMode(*note, *environment.defaults, layout);
    applyMode();
    updateFooter();
}

NoteEditorPane::~NoteEditorPane()
{
    // Switching notes saves what was typed into this one.
    save();
}

EditorMode NoteEditorPane::openingMode(const Note &note, const Defaults &defaults, LayoutClass layout)
{
    EditorModes::Opening opening;
    opening.storedCode = defaults.stored(Settings::noteEditorMode);
    opening.handwritingOnly = (note.hasDrawing() || note.hasPages()) && note.content().isEmpty();
    opening.layout = layout;
    opening.canDraw = true;
    if (DemoMode::isOn(defaults)) {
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
    if (EditorModes::isRemembered(mode))
        m_environment.defaults->set(Settings::noteEditorMode, qint64(mode));
    if (mode == m_mode)
        return;
    m_mode = mode;
    applyMode();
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

void NoteEditorPane::ensureEditArea()
{
    if (m_editArea)
        return;
    m_editArea = new QWidget(m_body);
    auto *column = new QVBoxLayout(m_editArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_toolbar = new FormatToolbar(m_controller, m_editArea);
    column->addWidget(m_toolbar);

    auto *stack = new QWidget(m_editArea);
    auto *grid = new QGridLayout(stack);
    grid->setContentsMargins(0, 0, 0, 0);
    const Theme theme = ThemeScope::of(this);
    const NoteFontSettings fonts = NoteFontSettings::current(*m_environment.defaults);
    m_editor = new MarkdownEditor(m_controller, m_environment.defaults, *m_environment.clock,
        MarkdownEditor::styleFor(theme, fonts), stack);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->bindNote(m_note);
    grid->addWidget(m_editor, 0, 0);

    m_hint = new QLabel(hintText, stack);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setFont(DesignFont::body(15));
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_hint->setContentsMargins(4, 8, 0, 0);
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
    m_tableButton->setAutoFillBackground(true);
    m_tableButton->hide();
    auto *tableBox = new QVBoxLayout;
    tableBox->setContentsMargins(0, 4, 0, 0);
    tableBox->addWidget(m_tableButton, 0, Qt::AlignRight);
    tableBox->addStretch(1);
    grid->addLayout(tableBox, 0, 0);
    connect(m_tableButton, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<qsizetype> table = m_controller->tableAtCursor())
            m_controller->setTableToEdit(*table);
    });
    column->addWidget(stack, 1);
    connect(m_editor, &MarkdownEditor::textEdited, this, &NoteEditorPane::onTextEdited);
    updateOverlays();
}

void NoteEditorPane::ensurePreview()
{
    if (m_preview)
        return;
    m_previewScroll = new QScrollArea(m_body);
    m_previewScroll->setFrameShape(QFrame::NoFrame);
    m_previewScroll->setWidgetResizable(true);
    m_previewScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_previewScroll->viewport()->setAutoFillBackground(false);
    m_previewPage = new QWidget(m_previewScroll);
    m_previewPage->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(m_previewPage);
    auto *row = new QHBoxLayout;
    m_preview = new MarkdownView(m_previewPage);
    m_preview->setFonts(NoteFontSettings::current(*m_environment.defaults), 15, 1.8);
    m_preview->setLinks(m_environment.links);
    m_preview->setDrawingThumbnail(
        [](const QByteArray &drawing) -> QWidget * { return DrawingThumbnail::make(drawing); });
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
            Note *created
                = context->insert(std::make_unique<Note>(title, QString(), m_environment.clock->now()));
            context->save();
            state->open(*created);
        });
    connect(m_preview, &MarkdownView::tagFilterRequested, this, [state](const QString &tag) {
        state->setNoteFilter(NoteFilter::byTag(tag));
        state->setTab(MainTab::notes);
    });
    connect(m_preview, &MarkdownView::taskToggleRequested, this, [this](TaskItem *task) {
        TaskActions::toggleComplete(*task, *m_environment.reminders, m_environment.clock->now());
    });
    connect(m_preview, &MarkdownView::saveRequested, this, &NoteEditorPane::save);
}

void NoteEditorPane::applyMode()
{
    const bool draw = m_mode == EditorMode::draw;
    m_meta->setMode(m_mode);
    const int inset = NotesLayout::horizontalInset(m_layout);
    const int width = NotesLayout::readingWidth(m_layout);
    m_metaBand->layout()->setContentsMargins(draw ? 14 : inset,
        draw ? 8 : (m_layout == LayoutClass::phone ? 12 : 28), draw ? 14 : inset, draw ? 8 : 12);
    const bool unlimited = m_mode == EditorMode::split || draw;
    m_meta->setMaximumWidth(unlimited ? QWIDGETSIZE_MAX : width);
    auto *metaLayout = static_cast<QHBoxLayout *>(m_metaBand->layout());
    metaLayout->setAlignment(m_meta, unlimited ? Qt::Alignment() : Qt::AlignHCenter);

    m_titleBand->setVisible(!draw);
    m_titleBand->layout()->setContentsMargins(inset, 0, inset, 10);
    m_title->setMaximumWidth(width);
    auto *titleLayout = static_cast<QHBoxLayout *>(m_titleBand->layout());
    titleLayout->setAlignment(m_title, m_mode == EditorMode::split ? Qt::AlignLeft : Qt::AlignHCenter);
    placeBody();
}

void NoteEditorPane::placeBody()
{
    while (m_bodyRow->count() > 0)
        delete m_bodyRow->takeAt(0);
    for (QWidget *part : {m_editArea, static_cast<QWidget *>(m_previewScroll), m_splitLine, m_drawArea}) {
        if (part)
            part->hide();
    }
    const int inset = NotesLayout::horizontalInset(m_layout);
    const int width = NotesLayout::readingWidth(m_layout);
    switch (m_mode) {
    case EditorMode::edit:
        ensureEditArea();
        m_editArea->setMaximumWidth(width);
        m_bodyRow->setContentsMargins(inset, 0, inset, 0);
        m_bodyRow->addStretch(1);
        m_bodyRow->addWidget(m_editArea, 1000);
        m_bodyRow->addStretch(1);
        m_editArea->show();
        break;
    case EditorMode::view:
        ensurePreview();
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
        if (!m_splitLine)
            m_splitLine = new Hairline(Qt::Vertical, m_body);
        m_bodyRow->setContentsMargins(0, 0, 0, 0);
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
    if (m_editArea && m_mode == EditorMode::edit)
        m_editArea->setContentsMargins(0, 0, 0, 0);
}

void NoteEditorPane::onChanged(PersistentModel *record, int property)
{
    if (record != m_note)
        return;
    using P = Note::Property;
    switch (P(property)) {
    case P::content:
        m_facts.update(m_note->content());
        m_meta->setTags(m_facts.tags());
        // A change made elsewhere (the preview's boxes, a table sheet, sync) reaches the editor.
        if (m_editor)
            m_editor->setDocumentText(m_note->content(), UuidText::format(m_note->uid()));
        if (m_preview && m_preview->isVisible())
            m_preview->refresh();
        updateOverlays();
        updateFooter();
        break;
    case P::title:
        if (m_title->toPlainText() != m_note->title()) {
            m_syncingTitle = true;
            m_title->setPlainText(m_note->title());
            m_syncingTitle = false;
        }
        break;
    case P::updatedAt:
    case P::drawingData:
        updateFooter();
        if (m_preview && m_preview->isVisible())
            m_preview->refresh();
        break;
    default:
        break;
    }
}

void NoteEditorPane::onTextEdited()
{
    m_saveTimer->start(std::chrono::milliseconds(savePauseMsecs));
}

void NoteEditorPane::save()
{
    m_saveTimer->stop();
    ModelContext *context = m_environment.context;
    if (context && context->hasChanges())
        context->save();
}

void NoteEditorPane::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    save();
}

QString NoteEditorPane::sizeText() const
{
    return NoteFooter::sizeText(m_facts.characterCount(), m_facts.checklistCount(), m_note->hasDrawing());
}

QString NoteEditorPane::changeText() const
{
    NoteFooter::SyncState sync;
    sync.signedIn = m_environment.sync->isSignedIn();
    return NoteFooter::changeText(m_note->updatedAt(), NoteFooter::syncLabel(sync, m_note->updatedAt()));
}

void NoteEditorPane::updateFooter()
{
    m_sizeLabel->setText(sizeText());
    m_changeLabel->setText(changeText());
}

void NoteEditorPane::updateOverlays()
{
    if (!m_editArea)
        return;
    m_hint->setVisible(m_note->content().isEmpty());
    const bool query = m_controller->linkQuery().has_value();
    m_tableButton->setVisible(!query && m_controller->tableAtCursor().has_value());
    if (m_tableButton->isVisible())
        m_tableButton->raise();
}

void NoteEditorPane::showSuggestions(const std::optional<QString> &query)
{
    if (!m_suggestions)
        return;
    if (!query) {
        m_suggestions->hide();
    } else {
        const ModelContext &context = *m_environment.context;
        m_suggestions->showQuery(*query,
            LinkSuggestions::candidates(
                *query, notesNewestFirst(context), tasksInOrder(context), m_note->uid()));
    }
    updateOverlays();
}

void NoteEditorPane::openTable(const std::optional<qsizetype> &table)
{
    if (!table)
        return;
    auto *sheet
        = new TableEditorSheet(m_note, *table, NoteFontSettings::current(*m_environment.defaults), window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    ThemeScope::set(sheet, ThemeScope::of(this));
    connect(sheet, &TableEditorSheet::noteChanged, this, &NoteEditorPane::save);
    connect(sheet, &QObject::destroyed, m_controller, [this] { m_controller->setTableToEdit(std::nullopt); });
    sheet->show();
}

void NoteEditorPane::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeScope::of(this).bg);
}
