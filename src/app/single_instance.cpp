#include "app/single_instance.h"

#include <QDBusMessage>

using namespace Qt::StringLiterals;

SingleInstance::SingleInstance(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{ }

SingleInstance::~SingleInstance()
{
    if (m_owner) {
        m_bus.unregisterService(serviceName);
        m_bus.unregisterObject(objectPath);
    }
}

SingleInstance::Claim SingleInstance::claim(const QString &activationToken)
{
    if (!m_bus.isConnected())
        return Claim::run;
    // The object is there before the name, so a launch that finds the name can always call it.
    const bool exported = m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    const Claim result = contend(activationToken);
    if (!m_owner && exported)
        m_bus.unregisterObject(objectPath);
    return result;
}

SingleInstance::Claim SingleInstance::contend(const QString &activationToken)
{
    // A few tries: the running instance may quit between our look at the name and our call.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (m_bus.registerService(serviceName)) {
            m_owner = true;
            return Claim::run;
        }
        const QDBusError::ErrorType answer = callOwner(activationToken);
        if (answer == QDBusError::NoError)
            return Claim::handedOver;
        // Only an owner that has just quit (the name has none now) lets this launch try again.
        if (answer != QDBusError::ServiceUnknown)
            return Claim::unanswered;
    }
    // The name keeps coming free, yet the bus never gives it to us: run on our own; the store's
    // lock still keeps a second program off the store.
    return Claim::run;
}

QDBusError::ErrorType SingleInstance::callOwner(const QString &activationToken)
{
    QDBusMessage call = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, u"Activate"_s);
    call << activationToken;
    QDBusMessage answer = m_bus.call(call, QDBus::BlockWithGui, 5000);
    if (answer.type() == QDBusMessage::ErrorMessage && QDBusError(answer).type() == QDBusError::UnknownMethod)
        answer
            = m_bus.call(QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, u"Activate"_s),
                QDBus::BlockWithGui, 5000);
    return answer.type() == QDBusMessage::ErrorMessage ? QDBusError(answer).type() : QDBusError::NoError;
}

void SingleInstance::Activate(const QString &activationToken)
{
    Q_EMIT activated(activationToken);
}

void SingleInstance::Activate()
{
    Q_EMIT activated({});
}
