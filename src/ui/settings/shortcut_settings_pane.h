#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// One line of the shortcut list: the keys and what they do.
struct ShortcutLine
{
    QString keys;
    QString description;

    bool operator==(const ShortcutLine &) const = default;
};

// The keyboard shortcuts of the main window, read-only, with the keys in their Linux names.
class ShortcutSettingsPane : public QWidget
{
    Q_OBJECT

public:
    explicit ShortcutSettingsPane(
        const QList<ShortcutLine> &lines = standardLines(), QWidget *parent = nullptr);

    // The list the settings show, from the shell's shortcut table.
    static QList<ShortcutLine> standardLines();
};
