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
    // False when another instance owns it; that one has then been asked to show its window.
    bool claim();

public Q_SLOTS:
    // Called over the bus by a later launch.
    Q_SCRIPTABLE void Activate();

Q_SIGNALS:
    void activated();

private:
    QDBusConnection m_bus;
    bool m_owner = false;
};
