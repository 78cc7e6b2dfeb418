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
        m_bus.unregisterObject(objectPath);
        m_bus.unregisterService(serviceName);
    }
}

bool SingleInstance::claim(const QString &activationToken)
{
    if (!m_bus.isConnected())
        return true;
    // Two tries: the running instance may quit between our look at the name and our call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_bus.registerService(serviceName)) {
            m_owner = m_bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
            return true;
        }
        QDBusMessage call
            = QDBusMessage::createMethodCall(serviceName, objectPath, serviceName, u"Activate"_s);
        call << activationToken;
        if (m_bus.call(call, QDBus::BlockWithGui, 5000).type() != QDBusMessage::ErrorMessage)
            return false;
    }
    // Neither the name nor the running instance answers: run on our own.
    return true;
}

void SingleInstance::Activate(const QString &activationToken)
{
    Q_EMIT activated(activationToken);
}
