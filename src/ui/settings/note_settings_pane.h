#pragma once

#include "ui/settings/import_settings_group.h"
#include "ui/state/shell_environment.h"

#include <QWidget>
#include <functional>

class MonoButton;
class QAbstractButton;
class MonoSegmented;
class MonoStepper;
class SettingRow;

// The mode a note opens in, the note font with a live preview, its size and line spacing, two
// notes on linking, the import rows, and the backup of every note and task as one zip.
class NoteSettingsPane : public QWidget
{
    Q_OBJECT

public:
    // Offers the finished backup at `file` for saving where the user chooses.
    using SaveFile = std::function<void(const QString &file)>;

    // The pane's help text of the backup row while no backup failed.
    static inline const QString backupHelp
        = QStringLiteral("노트(.md)·데일리 노트·손글씨(.png)·할 일 목록을 zip 파일 하나로 저장합니다");

    NoteSettingsPane(const ShellEnvironment &environment, ImportSettingsGroup::ChooseFile choose = {},
        SaveFile save = {}, QWidget *parent = nullptr);

    // Starts a backup: the button shows "만드는 중…" at once, the work follows.
    void backup();

    MonoSegmented *mode() const { return m_mode; }
    QList<QAbstractButton *> fontChips() const { return m_chips; }
    // The preview's font and extra line spacing, in pixels.
    QFont previewFont() const;
    double previewLineSpacing() const;
    MonoStepper *fontSize() const { return m_size; }
    MonoSegmented *lineSpacing() const { return m_spacing; }
    ImportSettingsGroup *imports() const { return m_imports; }
    MonoButton *backupButton() const { return m_backup; }
    SettingRow *backupRow() const { return m_backupRow; }

Q_SIGNALS:
    void backupFinished();

private:
    void refreshBackup();

    ShellEnvironment m_environment;
    SaveFile m_save;
    bool m_backingUp = false;
    std::optional<QString> m_backupError;
    MonoSegmented *m_mode;
    QList<QAbstractButton *> m_chips;
    QWidget *m_preview;
    MonoStepper *m_size;
    MonoSegmented *m_spacing;
    ImportSettingsGroup *m_imports;
    MonoButton *m_backup;
    SettingRow *m_backupRow;
};
