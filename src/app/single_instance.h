#pragma once

#include <QDBusConnection>
#include <QObject>

// One running program per user session: the first process owns a name on the session bus, a later
// launch asks it to show its main window and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.cobaltmeadow.Brindlewick")

public:
    static inline const QString serviceName = QStringLiteral("dev.cobaltmeadow.Brindlewick");
    static inline const QString objectPath = QStringLiteral("/dev/cobaltmeadow/Brindlewick");

    explicit SingleInstance(const QDBusConnection &bus, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the one to run: it now owns the name, or there is no session bus.
    // False when another instance owns it; that one has then been asked to show its window, with
    // the activation token the desktop gave this launch (XDG_ACTIVATION_TOKEN; may be empty), which
    // a Wayland compositor asks for before it lets a window come to the front.
    bool claim(const QString &activationToken = {});

public Q_SLOTS:
    // Called over the bus by a later launch.
    Q_SCRIPTABLE void Activate(const QString &activationToken);

Q_SIGNALS:
    void activated(const QString &activationToken);

private:
    QDBusConnection m_bus;
    bool m_owner = false;
};
