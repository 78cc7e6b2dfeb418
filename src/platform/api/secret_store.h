#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// Small secrets kept in the desktop's keyring, each under a service and a key. A secret never
// goes to a file, a setting or a log. Main thread only.
class SecretStore : public QObject
{
    Q_OBJECT

public:
    enum class Status {
        found,
        missing, // the keyring answered and holds nothing under the key
        unavailable, // no keyring, a locked one, or a refusal: nothing could be read
        pending, // no answer yet (a slow keyring, or one waiting for the user to unlock it)
    };
    struct Reading
    {
        Status status = Status::missing;
        QByteArray secret{}; // only when found
    };

    // Waits a little for the keyring's answer, after every write and removal asked for before.
    // A keyring that does not answer in time gives `pending`, and lateReading() brings its answer.
    virtual Reading read(const QString &service, const QString &key) = 0;
    // Puts `secret` in place of what the key held, or removes it. Neither waits: the keyring does
    // them in the order asked. A failure only shows in isAvailable().
    virtual void write(const QString &service, const QString &key, const QByteArray &secret) = 0;
    virtual void remove(const QString &service, const QString &key) = 0;

    // False once the keyring could not be reached, refused or did not answer in time: what was
    // written may be gone at the next start. True again after a call it answered.
    bool isAvailable() const { return m_available; }

Q_SIGNALS:
    void availabilityChanged(bool available);
    // The answer to a read() that gave `pending`, once the keyring gave it.
    void lateReading(const QString &service, const QString &key, const SecretStore::Reading &reading);

protected:
    using QObject::QObject;
    void setAvailable(bool available);

private:
    bool m_available = true;
};
