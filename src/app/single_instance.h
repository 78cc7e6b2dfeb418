#pragma once

#include <QDBusConnection>
#include <QDBusError>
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
    // What a launch says when the name is taken but its owner does not take the call.
    static inline constexpr char16_t unansweredText[]
        = u"Brindlewick이 이미 실행 중이지만 응답하지 않습니다. 실행 중인 프로그램을 닫은 뒤 다시 "
          u"시작하세요.";

    enum class Claim {
        // This process is the one to run: it now owns the name, or there is no session bus.
        run,
        // The running instance has been asked to show its window: this launch ends.
        handedOver,
        // Another process owns the name but did not take the call: this launch ends all the same,
        // as the store belongs to the one running.
        unanswered,
    };

    explicit SingleInstance(const QDBusConnection &bus, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Owns the name, or hands over to its owner with the activation token the desktop gave this
    // launch (XDG_ACTIVATION_TOKEN; may be empty), which a Wayland compositor asks for before it
    // lets a window come to the front. An owner of an earlier build, which takes no token, is
    // called without it.
    Claim claim(const QString &activationToken = {});

public Q_SLOTS:
    // Called over the bus by a later launch.
    Q_SCRIPTABLE void Activate(const QString &activationToken);
    // The call of earlier builds, which hand over no token.
    Q_SCRIPTABLE void Activate();

Q_SIGNALS:
    void activated(const QString &activationToken);

private:
    // Takes the name or hands over to its owner.
    Claim contend(const QString &activationToken);
    // The error type of the owner's answer; NoError when it showed its window.
    QDBusError::ErrorType callOwner(const QString &activationToken);

    QDBusConnection m_bus;
    bool m_owner = false;
};
