/*
 * Runs the diet tab: it turns the stored profile and logs into cards, and the user's actions into
 * sheets or a photo estimate. Changes to the store, the account or the day schedule a refresh,
 * which reads everything again and either fills the dashboard or shows the invitation. Edits come
 * back the same way, so the code that opens a sheet does not redraw the cards. Sheets go through
 * one function that replaces the previous one. A picked photo runs through the estimate flow, with
 * the overlay on top, and ends in the meal editor.
 */
#include "ui/diet/diet_screen.h"

#include "core/demo/demo_mode.h"
#include "core/diet/health_sync.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/store_lists.h"
#include "core/sync/meal_estimate_flow.h"
#include "core/sync/sync_engine.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/design/clear_scroll.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_style.h"
#include "ui/design/screen_header_row.h"
#include "ui/design/sheet_frame.h"
#include "ui/design/theme_provider.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/diet/analysis_overlay.h"
#include "ui/diet/diet_day.h"
#include "ui/diet/diet_intro.h"
#include "ui/diet/diet_setup_sheet.h"
#include "ui/diet/diet_texts.h"
#include "ui/diet/meal_draft.h"
#include "ui/diet/meal_editor_sheet.h"
#include "ui/diet/meals_card.h"
#include "ui/diet/plan_card.h"
#include "ui/diet/weight_card.h"
#include "ui/diet/weight_entry_sheet.h"
#include "ui/diet/workout_card.h"
#include "ui/state/app_state.h"

#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Tone = ToneLabel::Tone;

// The intro and the dashboard start without a parent and get one when they are added to the column
// below. Signals are connected before the first refresh at the end, which fills the tab before it
// is shown.
DietScreen::DietScreen(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_countdown(new ToneLabel(DesignFont::mono(11), Tone::muted, this))
    , m_editGoal(new MonoButton(u"목표 수정"_s, MonoButtonStyle{.compact = true}, this))
    , m_scroll(new QScrollArea(this))
    , m_intro(new DietIntro)
    , m_dashboard(new QWidget)
    , m_weight(new WeightCard(m_dashboard))
    , m_meals(new MealsCard(m_dashboard))
    , m_anchor(new QWidget(m_dashboard))
    , m_workout(new WorkoutCard(m_dashboard))
    , m_plan(new PlanCard(m_dashboard))
    , m_analysis(new AnalysisOverlay(*environment.clock, this))
    , m_photoFlow(
          new MealEstimateFlow(*environment.sync, *environment.clock, &MealEstimateFlow::encodePhoto, this))
{
    auto *header = new ScreenHeaderRow(this);
    auto *title = new ToneLabel(DesignFont::body(15, QFont::DemiBold), Tone::text, header);
    title->setText(u"식단"_s);
    header->addWidget(title);
    header->addWidget(m_countdown);
    header->addStretch(1);
    header->addWidget(m_editGoal);

    m_anchor->setFixedHeight(0);
    auto *cards = new QVBoxLayout(m_dashboard);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(18);
    for (QWidget *card : std::initializer_list<QWidget *>{m_weight, m_meals, m_anchor, m_workout, m_plan})
        cards->addWidget(card);
    connect(m_workout, &WorkoutCard::showTasksRequested, this, &DietScreen::showTodayTasks);
    connect(m_editGoal, &QAbstractButton::clicked, this, &DietScreen::openSetup);
    connect(m_intro, &DietIntro::setupRequested, this, &DietScreen::openSetup);
    connect(m_weight, &WeightCard::recordRequested, this, &DietScreen::openWeightEntry);
    connect(m_meals, &MealsCard::manualRequested, this,
        [this] { openMealEditor(MealDraft::make(m_env.clock->now())); });
    connect(m_meals, &MealsCard::mealOpened, this,
        [this](DietLog *meal) { openMealEditor(MealDraft::from(*meal)); });
    connect(m_meals, &MealsCard::mealDeleteRequested, this, &DietScreen::deleteMeal);
    connect(m_meals, &MealsCard::photoRequested, this, &DietScreen::pickPhoto);

    // The column: padded 20, at most 720 wide, in the middle of wide windows.
    auto *page = new QWidget;
    auto *column = new QWidget(page);
    column->setMaximumWidth(columnWidth);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(18);
    stack->addWidget(m_intro);
    stack->addWidget(m_dashboard);
    stack->addStretch(1);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(0);
    // The column takes the width first, up to its maximum, and the stretches share the rest: a
    // page 1000 wide leaves 140 on either side of the 720.
    centre->addWidget(column, 1);
    centre->addStretch(0);
    ClearScroll::hold(m_scroll, page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_scroll, 1);
    // Coming to the tab puts the keyboard on the dashboard, whose keys scroll it.
    setFocusProxy(m_scroll);

    // The tab's records: every weight and meal, newest first, from the app's list of diet logs.
    RecordList<DietLog> &logs = m_env.lists->dietLogs;
    // `logs()` returns records in the order set here. `reads` names the date because it is the one
    // property the comparison looks at; the two have to change together.
    RecordList<DietLog>::Query newestFirst;
    newestFirst.less = [](const DietLog &a, const DietLog &b) { return a.date() > b.date(); };
    newestFirst.reads = PersistentModel::mask(DietLog::Property::date);
    newestFirst.key = u"diet.newestFirst"_s;
    logs.setQuery(std::move(newestFirst));
    // One edit may raise several of these signals; scheduling instead of refreshing directly folds
    // them into a single redraw.
    connect(&logs, &QAbstractItemModel::rowsInserted, this, &DietScreen::scheduleRefresh);
    connect(&logs, &QAbstractItemModel::rowsRemoved, this, &DietScreen::scheduleRefresh);
    connect(&logs, &QAbstractItemModel::rowsMoved, this, &DietScreen::scheduleRefresh);
    connect(&logs, &QAbstractItemModel::dataChanged, this, &DietScreen::scheduleRefresh);
    connect(&logs, &QAbstractItemModel::modelReset, this, &DietScreen::scheduleRefresh);
    // The profile is one record: any change of it redraws the tab.
    ModelContext *context = m_env.context;
    // The context reports records of other types too, so the cast lets through profiles alone; the
    // logs are followed through their list above.
    const auto onProfile = [this](PersistentModel *record) {
        if (dynamic_cast<DietProfile *>(record))
            scheduleRefresh();
    };
    connect(context, &ModelContext::inserted, this, onProfile);
    connect(context, &ModelContext::removed, this, onProfile);
    connect(context, &ModelContext::changed, this, onProfile);
    connect(m_env.sync, &SyncEngine::signedInChanged, this, &DietScreen::scheduleRefresh);
    connect(m_env.sync, &SyncEngine::aiChanged, this, &DietScreen::scheduleRefresh);
    // The countdown, today's meals and today's workout follow the day.
    connect(m_env.day, &DayWatch::dayChanged, this, &DietScreen::scheduleRefresh);

    // A picked photo: the overlay while the server estimates it, then the editor of the new meal.
    connect(m_photoFlow, &MealEstimateFlow::analyzingChanged, this, [this](bool analyzing) {
        // The seconds count from the moment the flow gives as its start, not from when the overlay
        // appears.
        if (analyzing)
            m_analysis->start(m_photoFlow->analysisStart());
        else
            m_analysis->stop();
    });
    connect(m_analysis, &AnalysisOverlay::cancelRequested, m_photoFlow, &MealEstimateFlow::cancel);
    // The editor opens with or without an estimate. The draft is made for the time the photo was
    // picked, so a photo picked at 12:00 and answered at 12:01 still gives a 12:00 meal.
    connect(m_photoFlow, &MealEstimateFlow::finished, this, [this](const MealEstimateFlow::Result &result) {
        m_meals->setMessage(result.message);
        MealDraft draft = MealDraft::make(result.pickedAt);
        draft.photo = result.thumbnail;
        if (result.estimate)
            draft.apply(*result.estimate);
        openMealEditor(draft);
    });
    // An interval of 0 fires once control is back in the event loop, after the current batch of
    // changes is complete.
    m_refreshLater.setSingleShot(true);
    m_refreshLater.setInterval(0);
    connect(&m_refreshLater, &QTimer::timeout, this, &DietScreen::refresh);
    refresh();
}

// The window is the sheet's parent, so the sheet would otherwise outlive the tab. The QPointer is
// null once a closed sheet has been destroyed, and the delete then does nothing.
DietScreen::~DietScreen()
{
    // A sheet belongs to this tab: it goes with it.
    delete m_sheet;
}

// Fetches afresh on each call, so the pointer is not kept across changes of the store. Null means
// no goal has been set yet.
DietProfile *DietScreen::profile() const
{
    return DietProfiles::find(m_env.context->fetch<DietProfile>());
}

// Copies the list's pointers, not the records; the caller does not own them.
QList<DietLog *> DietScreen::logs() const
{
    const RecordList<DietLog> &list = m_env.lists->dietLogs;
    QList<DietLog *> records;
    records.reserve(list.size());
    for (int row = 0; row < list.size(); ++row)
        records.append(list.at(row));
    return records;
}

void DietScreen::scheduleRefresh()
{
    // Starting a running timer restarts it, so repeated calls before it fires still give one
    // refresh.
    m_refreshLater.start();
}

void DietScreen::refresh()
{
    // Drops a refresh still waiting, since this one already reads the current state.
    m_refreshLater.stop();
    const DietProfile *found = profile();
    m_countdown->setVisible(found);
    m_editGoal->setVisible(found);
    m_intro->setVisible(!found);
    m_dashboard->setVisible(found);
    // Set before the early return, so the line is up to date even while the dashboard is hidden.
    m_meals->setAILine(DietTexts::aiLine(m_env.sync->ai(), m_env.sync->isSignedIn()));
    if (!found)
        return;
    // One reading of the clock serves the countdown and the cards, so they cannot fall on
    // different days around midnight.
    const QDateTime now = m_env.clock->now();
    m_countdown->setText(DietTexts::countdown(*found, now));
    const DietDay day = DietDay::make(*found, logs(), now);
    m_weight->setDay(*found, day);
    m_meals->setDay(day);
    m_workout->setDay(*found, day);
    m_plan->setDay(*found, day);
}

void DietScreen::showTodayTasks()
{
    AppState *state = m_env.appState;
    if (state->tab() != MainTab::tasks)
        state->setTab(MainTab::tasks);
    // Set even when the tasks tab is already open, as another filter may be active there.
    state->setTaskFilter(TaskFilter::today());
}

void DietScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and do
    // not count as coming to the tab.
    if (event->spontaneous())
        return;
    if (!m_demoStarted)
        runDemoStart();
    // Whether the account may use the photo estimate, until the server has said so.
    SyncEngine *sync = m_env.sync;
    // Asks again on each visit while the answer is missing; `aiChanged` then schedules the redraw.
    if (sync->isSignedIn() && !sync->ai())
        sync->refreshAccount();
}

void DietScreen::runDemoStart()
{
    // Set before anything else, so the demo settings are looked at on the first visit only, even
    // when the demo is off.
    m_demoStarted = true;
    const Defaults &defaults = *m_env.defaults;
    if (!DemoMode::isOn(defaults))
        return;
    // The tab holds one sheet at a time, so the first setting that is on wins: setup, then weight,
    // then meal. The plan setting below is separate and can act along with a sheet.
    if (defaults.value(Settings::bwDietSetup))
        openSetup();
    else if (defaults.value(Settings::bwDietWeight))
        openWeightEntry();
    else if (defaults.value(Settings::bwDietMeal))
        openDemoMeal();
    if (defaults.value(Settings::bwDietPlan)) {
        // The delay gives the layout time to settle before the anchor is measured. Its position is
        // taken within the scrolled page, so the current scroll offset does not matter, and the
        // scroll bar limits the value to its range. Without a profile the dashboard is hidden and
        // nothing scrolls.
        m_env.clock->singleShot(500ms, this, [this] {
            if (m_dashboard->isVisible())
                m_scroll->verticalScrollBar()->setValue(m_anchor->mapTo(m_scroll->widget(), QPoint()).y());
        });
    }
}

void DietScreen::openDemoMeal()
{
    // The estimated meal of the day shows the editor's estimate parts; else any meal, else a new one.
    const QList<DietLog *> meals = Diet::meals(m_env.clock->now(), logs());
    // The loop does not stop at a match, so the last estimated meal wins: with a typed meal at
    // 8:00 and estimated ones at 12:00 and 18:00, it picks 18:00. Without an estimated meal the
    // first of the day stays chosen.
    DietLog *chosen = meals.isEmpty() ? nullptr : meals.first();
    for (DietLog *meal : meals) {
        if (meal->source() == u"ai"_s)
            chosen = meal;
    }
    openMealEditor(chosen ? MealDraft::from(*chosen) : MealDraft::make(m_env.clock->now()));
}

// Wraps the content in a window-modal dialog that takes ownership of it and deletes itself on
// closing. It returns without waiting for the user, so callers can connect the content's close
// request to the dialog afterwards.
QDialog *DietScreen::present(QWidget *content, const QString &title)
{
    if (m_sheet) {
        QDialog *old = m_sheet;
        // Cleared before closing, because deletion on close is deferred and `sheet()` would
        // otherwise still report the old dialog.
        m_sheet = nullptr;
        old->close();
    }
    auto *dialog = new QDialog(window());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(dialog);
    layout->addWidget(content);
    // The sheet's first field holds the keyboard as the dialog opens, its text selected as when
    // tabbed to; the dialog's own first pick would be a button below the form.
    content->setFocus();
    m_env.themes->install(dialog);
    // As large as the content asks, and the scroll bar beside it when the form scrolls, within the
    // window.
    SheetFrame::fit(dialog, content->sizeHint() + QSize(MonoStyle::scrollBarExtent, 0));
    m_sheet = dialog;
    dialog->open();
    return dialog;
}

void DietScreen::openSetup()
{
    // A null profile makes this the setup of a first goal.
    auto *sheet = new DietSetupSheet(*m_env.context, *m_env.defaults, *m_env.clock, profile());
    const Defaults &defaults = *m_env.defaults;
    // Demo only: a goal above 0 replaces the one the sheet starts with; 0 leaves it alone.
    if (DemoMode::isOn(defaults) && defaults.value(Settings::bwDietGoal) > 0)
        sheet->setGoal(defaults.value(Settings::bwDietGoal));
    QDialog *dialog = present(sheet, sheet->titleLabel()->text());
    // Accepting closes the dialog, which deletes the sheet with it and so empties `m_sheet`.
    connect(sheet, &DietSetupSheet::closeRequested, dialog, &QDialog::accept);
}

void DietScreen::openWeightEntry()
{
    const DietProfile *found = profile();
    // Without a profile there is no weight to work from, so the entry starts at 70 kg.
    const double current = found ? Diet::currentWeight(*found, logs()) : 70;
    auto *sheet
        = new WeightEntrySheet(*m_env.context, *m_env.defaults, *m_env.clock, current, HealthSync::shared());
    QDialog *dialog = present(sheet, u"몸무게 기록"_s);
    connect(sheet, &WeightEntrySheet::closeRequested, dialog, &QDialog::accept);
}

void DietScreen::openMealEditor(const MealDraft &draft)
{
    auto *sheet = new MealEditorSheet(*m_env.context, *m_env.defaults, *m_env.clock, draft);
    // The window title is read from the sheet's own heading, so the two agree.
    QDialog *dialog = present(sheet, sheet->titleLabel()->text());
    connect(sheet, &MealEditorSheet::closeRequested, dialog, &QDialog::accept);
}

void DietScreen::pickPhoto()
{
    // Builds the file filter from the formats Qt can decode here: with jpg and png the patterns
    // become `*.jpg *.png`.
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(u"*."_s + QString::fromLatin1(format));
    const QString path = QFileDialog::getOpenFileName(this, u"사진 고르기"_s,
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        u"이미지 ("_s + patterns.join(u' ') + u')');
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // A file that cannot be read, or is larger than any photo, is ignored without a word.
    QFile file(path);
    if (file.size() > largestPhotoFile || !file.open(QIODevice::ReadOnly))
        return;
    // The size reported earlier may not match what is read, for instance when the file grows.
    // Asking for one byte past the limit, 67,108,865, exposes a file that is too large without
    // loading all of it.
    const QByteArray bytes = file.read(largestPhotoFile + 1);
    if (bytes.isEmpty() || bytes.size() > largestPhotoFile)
        return;
    takePhoto(bytes);
}

// Returns nothing: the outcome arrives through the flow's `finished` signal, which opens the
// editor. The size limit is applied by `pickPhoto` before this point.
void DietScreen::takePhoto(const QByteArray &bytes)
{
    m_photoFlow->start(bytes);
}

// No redraw here; a change in the list of logs reaches the cards through the signals connected in
// the constructor.
void DietScreen::deleteMeal(DietLog *meal)
{
    MealDraft::remove(*meal, *m_env.context, *m_env.defaults, m_env.clock->now());
}

void DietScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The colour is looked up on each paint, so after a theme change a repaint is enough.
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
