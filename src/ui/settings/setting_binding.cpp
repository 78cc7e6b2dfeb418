/*
 * Connects each kind of control to a setting in both directions. The stored value is shown first
 * and the control's signal connected after, so the first showing is not written back. The lambdas
 * hold `defaults` and `setting` by reference, so both must outlive the control.
 */
#include "ui/settings/setting_binding.h"

#include "ui/design/mono_segmented.h"
#include "ui/design/mono_toggle.h"
#include "ui/settings/mono_stepper.h"

namespace SettingBinding {

void bind(MonoSegmented *control, Defaults &defaults, const Setting<qint64> &setting)
{
    follow(defaults, setting, control, [control](qint64 value) { control->setSelection(QVariant(value)); });
    QObject::connect(control, &MonoSegmented::selectionChanged, control,
        [&defaults, &setting](const QVariant &value) { defaults.set(setting, value.toLongLong()); });
}

void bind(MonoToggle *control, Defaults &defaults, const Setting<bool> &setting)
{
    follow(defaults, setting, control, [control](bool on) { control->setChecked(on); });
    // clicked comes only from the user's action, not from setChecked(), so showing a stored value
    // does not store it again.
    QObject::connect(control, &QAbstractButton::clicked, control,
        [&defaults, &setting](bool on) { defaults.set(setting, on); });
}

void bind(MonoStepper *control, Defaults &defaults, const Setting<qint64> &setting)
{
    follow(defaults, setting, control, [control](qint64 value) { control->setValue(value); });
    QObject::connect(control, &MonoStepper::valueChanged, control,
        [&defaults, &setting](qint64 value) { defaults.set(setting, value); });
}

} // namespace SettingBinding
