#pragma once

#include "core/transfer/note_export_menu.h"
#include "ui/notes/note_list_pane.h"
#include "ui/state/editor_mode.h"
#include "ui/state/layout_class.h"
#include "ui/state/shell_environment.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class IconButton;
class MicButton;
class MonoSegmented;
class Note;
class NoteDeletion;
class PopoverFrame;
class QHBoxLayout;
class QMenu;
class TextButton;

// The strip of controls over the note editor: the list toggle, the note's day (with its picker),
// the pin, the first two tags (wide windows), the microphone of voice memos, the mode switch, the
// side-panel toggle and the menu of sharing, exports, the calendar and deleting. Where the pane is
// too narrow for all of it, the tags go and the pin and the menu take their short forms ("●" or
// "○", "↑", the full ones as tooltips), then the controls move closer together; the day always
// shows whole, and nothing is cut off. The form follows from the row's width alone.
class NoteMetaRow : public QWidget
{
    Q_OBJECT

public:
    using Confirmation = NoteListPane::Confirmation;
    // Hands an exported file to the save panel; FileSharePanel unless set.
    using SavePanel = std::function<void(QWidget *parent, const QString &file)>;

    static inline const QString deleteQuestion = QStringLiteral("이 노트를 삭제할까요?");
    // The wait between a menu choice and the export, so the menu is gone before the work starts.
    static constexpr int exportDelayMsecs = 350;

    // The note belongs to the environment's store and must stay alive while the row shows it.
    NoteMetaRow(Note *note, const ShellEnvironment &environment, NoteDeletion *deletion, bool showSideToggle,
        QWidget *parent = nullptr);

    void setLayoutClass(LayoutClass layout);
    void setMode(EditorMode mode);
    // The side-panel toggle stands where the panel is not a column of its own.
    void setSideToggleShown(bool shown);
    // The microphone shows a stop symbol while a memo records.
    void setRecording(bool recording);
    void setConfirmation(Confirmation confirm) { m_confirm = std::move(confirm); }
    void setSavePanel(SavePanel panel) { m_savePanel = std::move(panel); }

    // How much the row shows, fullest first.
    enum class Form { full, shortened, tight };

    // "yyyy-MM-dd ▾" ("MM-dd ▾" in the phone layout).
    QString dateText() const;
    // "● PINNED" or "○ PIN" in full, "●" or "○" else.
    QString pinText() const { return pinText(m_form); }
    Form form() const { return m_form; }
    bool isCompact() const { return m_form != Form::full; }
    // The width the row needs in a form.
    int neededWidth(Form form) const;
    int fullWidth() const { return neededWidth(Form::full); }
    // The tags of the note's text, as first written; the row shows the first two in lower case.
    void setTags(const QStringList &tags);
    QStringList shownTags() const { return m_shownTags; }

    // What the controls do.
    void toggleList();
    void togglePin();
    // Gives the note the day of `day`, keeping its time of day.
    void pickDay(const QDate &day);
    void share();
    // Makes the file 0.35 s from now and hands it to the save panel; nothing while one is under way.
    void exportNote(NoteExportMenu::Export kind);
    void confirmDelete();
    // The menu of "↑ 공유", made afresh each time (the handwriting PDF follows the note).
    QMenu *makeMenu(QWidget *parent);

    TextButton *dateButton() const { return m_date; }
    TextButton *pinButton() const { return m_pin; }
    IconButton *listToggle() const { return m_listToggle; }
    IconButton *sideToggle() const { return m_sideToggle; }
    MicButton *micButton() const { return m_mic; }
    MonoSegmented *modeSwitch() const { return m_modes; }
    TextButton *menuButton() const { return m_menu; }
    QList<TextButton *> tagButtons() const { return m_tagButtons; }
    bool isExporting() const { return m_exporting; }

    // The row may be narrower than its full forms: it turns short instead.
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The user picked a mode in the switch.
    void modeChosen(EditorMode mode);
    void sideToggled();
    // The microphone was pressed: a memo starts, or the one recording ends.
    void micClicked();
    // An export was written (or failed: empty path) before the save panel.
    void exported(const QString &file);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString pinText(Form form) const;
    static QString menuText(Form form);
    static int spacing(Form form);
    void refresh();
    // Takes the fullest form the row's width holds.
    void fitWidth();
    void rebuildTags();
    void showDatePicker();

    Note *m_note;
    ShellEnvironment m_environment;
    QPointer<NoteDeletion> m_deletion;
    LayoutClass m_layout = LayoutClass::wide;
    EditorMode m_mode = EditorMode::edit;
    QHBoxLayout *m_row;
    IconButton *m_listToggle;
    TextButton *m_date;
    TextButton *m_pin;
    QHBoxLayout *m_tags;
    QList<TextButton *> m_tagButtons;
    QStringList m_shownTags;
    MicButton *m_mic;
    MonoSegmented *m_modes;
    IconButton *m_sideToggle;
    TextButton *m_menu;
    QPointer<PopoverFrame> m_picker;
    Confirmation m_confirm;
    SavePanel m_savePanel;
    bool m_exporting = false;
    Form m_form = Form::full;
};
