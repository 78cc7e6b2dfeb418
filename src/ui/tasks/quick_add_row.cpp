/*
 * Turns a typed or spoken sentence into a task. Typed text is parsed at each change for the
 * preview and once more in add(), which creates the task and emits taskAdded(). Speech runs
 * through m_speech and m_voice, whose signals lead to updateVoiceArea(), the one place that
 * decides which area stands under the line. The filter and the default settings reach both paths
 * through target(), which has to be handed to m_voice again whenever they may have changed.
 */
#include "ui/tasks/quick_add_row.h"

#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/settings_table.h"
#include "core/store/task_item.h"
#include "core/tasks/quick_add.h"
#include "core/tasks/quick_add_parser.h"
#include "core/tasks/task_actions.h"
#include "core/voice/speaker.h"
#include "core/voice/speech_input.h"
#include "core/voice/spoken_quick_add.h"
#include "core/voice/voice_services.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/ghost_button.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/squircle.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"
#include "ui/state/app_state.h"
#include "ui/tasks/voice_draft_card.h"
#include "ui/voice/mic_button.h"
#include "ui/voice/voice_capture_bar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

using namespace Qt::StringLiterals;

const QString QuickAddRow::placeholder = u"새 할 일 — Enter로 추가 · 내일 14시 #프로젝트 !p1"_s;

namespace {

const QString voiceHint
    = u"말하세요 — 말을 멈추면 자동으로 끝납니다. 예: 오늘 오후 6시 40분에 회의, 10분 전에 알려줘"_s;

constexpr int outerX = 10;
constexpr int outerY = 8;
constexpr int innerX = 10;
constexpr int innerY = 7;
constexpr qreal frameRadius = 5;

// The empty square in front of the line, where a row's check box stands.
class SquareMark : public QWidget
{
public:
    explicit SquareMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Squircle::strokeInside(p, rect(), 3, ThemeScope::of(this).muted);
    }
};

// Plain text is forced because QLabel otherwise guesses the format, and a title holding tags would
// be rendered as markup.
QLabel *plainLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

// Members are initialised in the order the header declares them, and several need an earlier one:
// the field and the microphone button need m_line, the result and the undo button need m_strip,
// m_voice needs m_speech, and the card needs m_voice. Keep that order when adding a member.
QuickAddRow::QuickAddRow(
    const ShellEnvironment &environment, std::function<QList<TaskItem *>()> projects, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_projects(std::move(projects))
    , m_line(new QWidget(this))
    , m_field(new QLineEdit(m_line))
    , m_preview(plainLabel(DesignFont::mono(11), m_line))
    , m_strip(new QWidget(this))
    , m_result(plainLabel(DesignFont::mono(11), m_strip))
    , m_undo(new GhostButton(u"되돌리기"_s, true, m_strip))
    , m_mic(new MicButton(20, m_line))
    , m_speech(environment.voice->makeSpeechInput(this))
    , m_voice(std::make_unique<SpokenQuickAdd>(*m_speech,
          SpokenQuickAdd::Services{*environment.context, *environment.reminders, *environment.clock,
              environment.speaker, nullptr}))
    , m_bar(new VoiceCaptureBar(*m_speech, *environment.clock, voiceHint, u"끝"_s, this))
    , m_card(new VoiceDraftCard(*m_voice, *environment.clock, this))
    , m_failure(new WrappedLabel(QString(), this))
{
    // Set before target() is first called below, since target() reads m_filter.
    m_filter = environment.appState->taskFilter();
    MonoFieldStyle::plain(m_field, DesignFont::body(13));
    m_field->setPlaceholderText(placeholder);
    // The row draws the frame around the field, so it watches the field's focus events to know
    // when to repaint.
    m_field->installEventFilter(this);
    m_preview->setForegroundRole(QPalette::Link);

    auto *line = new QHBoxLayout(m_line);
    line->setContentsMargins(innerX, innerY, innerX, innerY);
    line->setSpacing(10);
    line->addWidget(new SquareMark(m_line));
    line->addWidget(m_field, 1);
    line->addWidget(m_preview);
    line->addWidget(m_mic);

    m_result->setWordWrap(true);
    m_result->setForegroundRole(QPalette::Link);
    auto *strip = new QHBoxLayout(m_strip);
    // The column already insets by outerX, so 14 - 10 = 4 more puts the text 14 from the row's
    // edge. The failure line below uses the same sum.
    strip->setContentsMargins(14 - outerX, 0, 14 - outerX, 0);
    strip->setSpacing(10);
    strip->addWidget(m_result, 1);
    strip->addWidget(m_undo);
    m_strip->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(outerX, outerY, outerX, outerY);
    column->setSpacing(outerY);
    column->addWidget(m_line);
    column->addWidget(m_card);
    column->addWidget(m_bar);
    auto *failure = new QHBoxLayout;
    failure->setContentsMargins(14 - outerX, 0, 14 - outerX, 0);
    failure->addWidget(m_failure);
    column->addLayout(failure);
    column->addWidget(m_strip);

    m_failure->setFont(DesignFont::mono(11));
    m_failure->setTone(WrappedLabel::Tone::danger);
    m_voice->setProjects(m_projects);
    m_voice->setTarget(target());
    // The target and the confirmation setting are read at each click, so a setting changed since
    // the last capture counts for this one.
    connect(m_mic, &QAbstractButton::clicked, this, [this] {
        m_voice->setTarget(target());
        m_voice->setConfirmAloud(m_env.defaults->value(Settings::voiceConfirm));
        m_voice->toggle();
    });
    connect(m_bar, &VoiceCaptureBar::done, m_voice.get(), &SpokenQuickAdd::finishVoice);
    connect(m_bar, &VoiceCaptureBar::cancelled, m_voice.get(), &SpokenQuickAdd::cancelCapture);
    connect(m_speech, &SpeechInput::phaseChanged, this, &QuickAddRow::updateVoiceArea);
    connect(m_voice.get(), &SpokenQuickAdd::draftChanged, this, &QuickAddRow::updateVoiceArea);
    connect(m_voice.get(), &SpokenQuickAdd::resultChanged, this, &QuickAddRow::showVoiceResult);
    // Puts the text into the line for editing by hand; setText() emits textChanged, so the preview
    // follows when the text differs.
    connect(m_voice.get(), &SpokenQuickAdd::editLine, this, [this](const QString &text) {
        m_field->setText(text);
        m_field->setFocus();
    });
    // While the row is hidden the request stays pending in AppState, and showEvent() takes it up.
    connect(environment.appState, &AppState::voiceTaskPendingChanged, this, [this](bool pending) {
        if (pending && isVisible())
            takePendingVoice();
    });

    connect(m_field, &QLineEdit::textChanged, this, &QuickAddRow::updatePreview);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { add(); });
    connect(m_undo, &QAbstractButton::clicked, this, &QuickAddRow::undoLastAdded);
    connect(environment.appState, &AppState::quickAddRequestChanged, this, [this] { m_field->setFocus(); });
    // Neither signal has fired yet, so both are called once to hide the empty preview and the
    // voice areas.
    updatePreview();
    updateVoiceArea();
}

// Defined here because the header only forward-declares SpokenQuickAdd, and unique_ptr needs the
// full type to delete it.
QuickAddRow::~QuickAddRow() = default;

void QuickAddRow::setFilter(const TaskFilter &filter)
{
    m_filter = filter;
    // The voice holds a target of its own, so a draft would otherwise go on using the previous
    // list's filter.
    m_voice->setTarget(target());
}

QuickAdd::Target QuickAddRow::target() const
{
    // The defaults are read at each call and not kept, so a changed setting applies to the next
    // task.
    return {m_filter, m_env.defaults->value(Settings::defaultPriority),
        m_env.defaults->value(Settings::defaultEventMinutes)};
}

QStringList QuickAddRow::projectTitles() const
{
    QStringList titles;
    for (const TaskItem *project : m_projects())
        titles.append(project->title());
    return titles;
}

void QuickAddRow::updatePreview()
{
    const QString text = m_field->text();
    // The grammar reads the line again at every keystroke, against the projects as they are now.
    m_preview->setText(text.isEmpty()
            ? QString()
            : QuickAdd::preview(
                QuickAddParser::parse(text, m_env.clock->now(), projectTitles()), m_env.clock->now()));
    // An empty label is hidden as well, so it takes no width or spacing from the field. This
    // covers both an empty line and a sentence with nothing to preview.
    m_preview->setVisible(!m_preview->text().isEmpty());
}

QString QuickAddRow::previewText() const
{
    return m_preview->text();
}

TaskItem *QuickAddRow::add()
{
    // One reading of the clock serves parsing and creation. With two, a line entered just before
    // midnight could be parsed on one day and created on the next.
    const QDateTime now = m_env.clock->now();
    // The titles are taken from the same list that create() receives, so a project the parser
    // recognised is among those it can be matched to.
    const QList<TaskItem *> projects = m_projects();
    QStringList titles;
    for (const TaskItem *project : projects)
        titles.append(project->title());
    const QuickAddResult result = QuickAddParser::parse(m_field->text(), now, titles);
    TaskItem *task
        = QuickAdd::create(result, false, target(), projects, *m_env.context, *m_env.reminders, now);
    // When no task is made the text stays in the line, ready to be corrected.
    if (!task)
        return nullptr;
    // Clearing emits textChanged, which empties the preview too. The focus is set again so that
    // the next task can be typed at once.
    m_field->clear();
    m_field->setFocus();
    Q_EMIT taskAdded(task);
    return task;
}

void QuickAddRow::showResult(const QString &text, TaskItem *task)
{
    m_result->setText(text);
    // An empty text drops the task as well, so a hidden strip leaves nothing for undoLastAdded()
    // to delete.
    m_lastAdded = text.isEmpty() ? nullptr : task;
    m_undo->setVisible(m_lastAdded != nullptr);
    updateVoiceArea();
}

QString QuickAddRow::resultText() const
{
    // isHidden() tells whether the strip itself was hidden; isVisible() would also be false
    // whenever a parent is not on screen.
    return m_strip->isHidden() ? QString() : m_result->text();
}

void QuickAddRow::undoLastAdded()
{
    // The task may have been deleted elsewhere since it was added. The deletion and the spoken
    // reply are then skipped, while the strip still closes.
    if (TaskItem *task = m_lastAdded; task && !task->isDeleted() && task->modelContext()) {
        TaskActions::deleteTask(*task, *task->modelContext(), *m_env.reminders);
        if (m_env.defaults->value(Settings::voiceConfirm) && m_env.speaker)
            m_env.speaker->speak(u"취소했습니다."_s);
    }
    showResult({}, nullptr);
    // The voice keeps its own copy of the result, which has to go along with the strip.
    m_voice->clearResult();
}

QString QuickAddRow::failureText() const
{
    return m_failure->isHidden() ? QString() : m_failure->text();
}

void QuickAddRow::updateVoiceArea()
{
    const SpeechInput::Phase phase = m_speech->phase();
    // The button follows the phase alone: it is active while listening, even beside a draft, and
    // goes off in the finishing phase while the capture bar stays.
    m_mic->setActive(phase == SpeechInput::Phase::listening);
    // One area at a time: the draft, else the capture, else its failure, else the result strip.
    const bool draft = m_voice->draft().has_value();
    // Finishing still counts as capturing. With a draft present, though, the card is shown and the
    // bar hidden, whatever the phase.
    const bool capturing = phase == SpeechInput::Phase::listening || phase == SpeechInput::Phase::finishing;
    const bool failed = phase == SpeechInput::Phase::failed;
    m_card->setVisible(draft);
    m_bar->setVisible(!draft && capturing);
    m_failure->setText(failed ? m_speech->failure() : QString());
    m_failure->setVisible(!draft && !capturing && failed);
    // The result text is kept while the strip is hidden, so an earlier result comes back when a
    // capture ends without a draft or a failure.
    m_strip->setVisible(!draft && !capturing && !failed && !m_result->text().isEmpty());
}

void QuickAddRow::showVoiceResult()
{
    TaskItem *task = nullptr;
    const QUuid uid = m_voice->lastAdded();
    // A null uid means there is no task to undo: the text is then shown without the undo button.
    // The same happens when no stored task has the uid.
    if (!uid.isNull()) {
        const QList<TaskItem *> found
            = m_env.context->fetch<TaskItem>([&uid](const TaskItem &t) { return t.uid() == uid; });
        task = found.isEmpty() ? nullptr : found.first();
    }
    showResult(m_voice->resultText(), task);
}

void QuickAddRow::takePendingVoice()
{
    // Reset first so that the request is taken once. The change signal this may send carries
    // false, which the handler in the constructor ignores.
    m_env.appState->setVoiceTaskPending(false);
    m_voice->setTarget(target());
    m_voice->setConfirmAloud(m_env.defaults->value(Settings::voiceConfirm));
    m_voice->startPending();
}

void QuickAddRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A request made while the list was not on screen still focuses the line when it comes.
    if (m_env.appState->quickAddRequest() >= 1)
        m_field->setFocus();
    // Takes up a request that the constructor's handler left pending because the row was hidden.
    if (m_env.appState->voiceTaskPending())
        takePendingVoice();
}

// A spontaneous hide comes from the window system, as when the window is minimised, and does not
// end the capture.
void QuickAddRow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the list (another tab, the completed list) ends what the voice was doing.
    if (!event->spontaneous())
        m_voice->leave();
}

bool QuickAddRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The event is only observed. The base class does not filter it out, so the field still
    // handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void QuickAddRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme theme = ThemeScope::of(this);
    QColor frame = theme.muted;
    if (m_field->hasFocus())
        frame = theme.accent;
    else
        frame.setAlphaF(0.6f);
    // m_line is a direct child, so its geometry is already in the row's coordinates. The frame
    // encloses the line and leaves the areas below it outside.
    Squircle::strokeInside(p, m_line->geometry(), frameRadius, frame);
}
