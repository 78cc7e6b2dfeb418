#pragma once

#include "platform/api/system_color_scheme.h"

#include <QDBusConnection>
#include <optional>

class QDBusVariant;
class OrgFreedesktopPortalSettingsInterface;

// The desktop's colour scheme as the desktop portal publishes it ("color-scheme" in
// "org.freedesktop.appearance"), followed live. Without a portal, or while it states no
// preference, the application palette decides: a dark window colour means dark.
class PortalColorScheme : public SystemColorScheme
{
    Q_OBJECT

public:
    // Reads the portal on the session bus.
    explicit PortalColorScheme(QObject *parent = nullptr);
    PortalColorScheme(const QDBusConnection &bus, QObject *parent = nullptr);
    ~PortalColorScheme() override;

    bool prefersDark() const override;

    // The portal's value (1 prefer dark, 2 prefer light, 0 no preference), possibly wrapped in
    // variants as the portal's older "Read" call returns it: true for dark, false for light,
    // nothing for no preference or anything unreadable.
    static std::optional<bool> darkFromPortalValue(const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
    void setPortalDark(std::optional<bool> dark);

    OrgFreedesktopPortalSettingsInterface *m_portal = nullptr; // child
    std::optional<bool> m_portalDark;
};
