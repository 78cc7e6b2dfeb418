/*
 * Tells whether the desktop prefers dark from two sources: the portal's setting, read once at
 * construction and then followed by its change signal, and the application palette while the
 * portal gives no preference. m_portalDark holds the portal's answer and is empty without one;
 * prefersDark() joins the two.
 */
#include "linux/portal_color_scheme.h"

#include "portal_settings_interface.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString appearanceGroup = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;

// A missing portal answers at once; a hung one must not hold up start-up.
constexpr int portalTimeoutMs = 1000;

bool paletteIsDark()
{
    // Lightness runs from 0 to 255, so 127 is dark and 128 light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

} // namespace

PortalColorScheme::PortalColorScheme(QObject *parent)
    : PortalColorScheme(QDBusConnection::sessionBus(), parent)
{ }

PortalColorScheme::PortalColorScheme(const QDBusConnection &bus, QObject *parent)
    : SystemColorScheme(parent)
{
    // Palette changes arrive as events of the application object, which must exist by now.
    qGuiApp->installEventFilter(this);
    if (!bus.isConnected())
        return;
    m_portal = new OrgFreedesktopPortalSettingsInterface(portalService, portalPath, bus, this);
    m_portal->setTimeout(portalTimeoutMs);
    // Connected ahead of the read, so a change during the wait is still delivered.
    connect(m_portal, &OrgFreedesktopPortalSettingsInterface::SettingChanged, this,
        &PortalColorScheme::onSettingChanged);
    QDBusPendingReply<QDBusVariant> reply = m_portal->Read(appearanceGroup, colorSchemeKey);
    reply.waitForFinished();
    // After an error or a timeout the value stays empty and the palette decides.
    if (reply.isValid())
        m_portalDark = darkFromPortalValue(reply.value().variant());
}

PortalColorScheme::~PortalColorScheme() = default;

bool PortalColorScheme::prefersDark() const
{
    return m_portalDark.value_or(paletteIsDark());
}

std::optional<bool> PortalColorScheme::darkFromPortalValue(const QVariant &value)
{
    QVariant v = value;
    // Read() wraps the value in one more variant than the signal does.
    for (int depth = 0; depth < 4; ++depth) {
        // Each pass peels one layer: a variant holding the number 1 is unwrapped in the first
        // pass, and the second finds a plain number and ends the loop.
        if (v.metaType() == QMetaType::fromType<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        else if (v.metaType() == QMetaType::fromType<QDBusArgument>())
            v = qdbus_cast<QVariant>(v.value<QDBusArgument>());
        else
            break;
    }
    if (v.metaType() != QMetaType::fromType<uint>() && v.metaType() != QMetaType::fromType<int>())
        return std::nullopt;
    switch (v.toInt()) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

bool PortalColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    // A palette change matters only while the portal is silent; it is announced even if dark stays
    // dark.
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange && !m_portalDark)
        Q_EMIT changed();
    return SystemColorScheme::eventFilter(watched, event);
}

void PortalColorScheme::onSettingChanged(const QString &group, const QString &key, const QDBusVariant &value)
{
    if (group == appearanceGroup && key == colorSchemeKey)
        setPortalDark(darkFromPortalValue(value.variant()));
}

void PortalColorScheme::setPortalDark(std::optional<bool> dark)
{
    // Compares the joined answers: going from no preference under a dark palette to an explicit
    // dark emits nothing.
    const bool before = prefersDark();
    m_portalDark = dark;
    if (prefersDark() != before)
        Q_EMIT changed();
}
