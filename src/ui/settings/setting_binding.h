#pragma once

#include "core/store/defaults.h"

#include <QObject>

class MonoSegmented;
class MonoStepper;
class MonoToggle;

// Ties a control to its setting: it shows the stored value now and after every change of the key
// (from any window), and stores what the user picks the moment it is picked.
namespace SettingBinding {

// Calls `show` with the setting's value now and after every change of its key, while `context`
// lives. `setting` is one of the table's settings, which live as long as the program.
template <class T, class Show>
void follow(Defaults &defaults, const Setting<T> &setting, QObject *context, Show show)
{
    show(defaults.value(setting));
    QObject::connect(&defaults, &Defaults::changed, context, [&defaults, &setting, show](const QString &key) {
        if (key == setting.key)
            show(defaults.value(setting));
    });
}

// Segment values are the setting's integer codes.
void bind(MonoSegmented *control, Defaults &defaults, const Setting<qint64> &setting);
void bind(MonoToggle *control, Defaults &defaults, const Setting<bool> &setting);
void bind(MonoStepper *control, Defaults &defaults, const Setting<qint64> &setting);

} // namespace SettingBinding
