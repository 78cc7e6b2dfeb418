#pragma once

#include "core/study/study.h"
#include "ui/settings/settings_section.h"
#include "ui/state/layout_class.h"
#include "ui/state/main_tab.h"
#include "ui/state/shell_environment.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>

class CalendarScreen;
class ClockTimer;
class CommandPaletteView;
class MonoHeader;
class NotesScreen;
class PaletteSearchIndex;
class QVBoxLayout;
class TasksScreen;

// The content of the main window: the header, a hairline and the screen of the current tab, the
// sheet that AppState asks for, and, while shown, the daily generated tasks kept up to date once a
// minute and whenever the program comes to the front.
class MonoRootView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ensureIntervalMs = 60'000;

    explicit MonoRootView(const ShellEnvironment &environment, QWidget *parent = nullptr);
    ~MonoRootView() override;

    LayoutClass layoutClass() const { return m_layout; }
    MonoHeader *header() const { return m_header; }
    // The screen of the current tab.
    QWidget *screen() const { return m_screen; }
    // The sheet on show; null without one.
    QDialog *sheetDialog() const { return m_sheet; }
    // The command palette over the whole window while AppState shows it; null otherwise.
    CommandPaletteView *paletteView() const;

Q_SIGNALS:
    void layoutClassChanged(LayoutClass layout);
    // The settings window is asked for on a section: the header's sign-in link asks for the sync
    // section's sign-in page, the calendar's access notices for the calendar accounts.
    void settingsWindowRequested(SettingsSection section);
    // One pass of the daily-task upkeep has run.
    void dailyTasksEnsured();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Starts making the palette's texts, the link index and the tag counts in the background.
    void buildIndexes();
    void indexNotes();
    void showTab(MainTab tab);
    // Puts a screen made for a tab under the header.
    QWidget *placed(QWidget *screen);
    void presentSheet();
    void presentPalette(bool show);
    void ensureDailyTasks();
    void onApplicationStateChanged(Qt::ApplicationState state);

    ShellEnvironment m_environment;
    LayoutClass m_layout = LayoutClass::wide;
    QVBoxLayout *m_stack;
    MonoHeader *m_header;
    QWidget *m_screen = nullptr; // child; one of the kept screens, or replaced on every tab switch
    // Children once first shown; kept while other tabs show.
    CalendarScreen *m_calendar = nullptr;
    TasksScreen *m_tasks = nullptr;
    NotesScreen *m_notes = nullptr;
    QPointer<QDialog> m_sheet; // the sheet window, parented to our window
    PaletteSearchIndex *m_paletteIndex; // child; outlives each showing of the palette
    QPointer<CommandPaletteView> m_palette; // child of our window while shown
    QString m_sheetID;
    std::unique_ptr<ClockTimer> m_ensureTimer;
    Study::Upkeep m_studyUpkeep; // skips a minute on which nothing it reads has changed
    Qt::ApplicationState m_applicationState;
    bool m_painted = false; // painted once since it was made
};
