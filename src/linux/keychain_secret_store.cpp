#include "linux/keychain_secret_store.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <qt6keychain/keychain.h>

struct KeychainSecretStore::Call
{
    enum class Kind { read, write, remove };
    Kind kind = Kind::read;
    QString service{};
    QString key{};
    QByteArray secret{};
    // Set once the keyring answered (also for writes and removals, so that the store can wait).
    std::shared_ptr<std::promise<Reading>> answer = std::make_shared<std::promise<Reading>>();
};

struct KeychainSecretStore::LateRead
{
    QString service;
    QString key;
    std::future<Reading> answer;
};

// Runs the keyring's jobs in the order they came, one at a time, on the store's thread.
class KeychainSecretStore::Worker : public QObject
{
    Q_OBJECT

public:
    void add(Call call)
    {
        m_queue.push_back(std::move(call));
        if (!m_running)
            next();
    }
    // Goes once its last job has answered: a job deleted under way is answered all the same.
    void retire()
    {
        m_retired = true;
        if (!m_running)
            deleteLater();
    }

Q_SIGNALS:
    // Whether the keyring answered the last call as a keyring that works.
    void answered(bool ok);

private:
    void next()
    {
        m_running = !m_queue.empty();
        if (!m_running) {
            if (m_retired)
                deleteLater();
            return;
        }
        Call call = std::move(m_queue.front());
        m_queue.pop_front();
        QKeychain::Job *job = nullptr;
        switch (call.kind) {
        case Call::Kind::read:
            job = new QKeychain::ReadPasswordJob(call.service, this);
            break;
        case Call::Kind::write: {
            auto *writing = new QKeychain::WritePasswordJob(call.service, this);
            writing->setBinaryData(call.secret);
            job = writing;
            break;
        }
        case Call::Kind::remove:
            job = new QKeychain::DeletePasswordJob(call.service, this);
            break;
        }
        // A keyring that is missing must never turn into a file of secrets.
        job->setInsecureFallback(false);
        job->setAutoDelete(true);
        job->setKey(call.key);
        connect(job, &QKeychain::Job::finished, this, [this, call](QKeychain::Job *done) {
            const QKeychain::Error error = done->error();
            Reading reading;
            if (error == QKeychain::NoError) {
                reading.status = Status::found;
                if (call.kind == Call::Kind::read)
                    reading.secret = static_cast<QKeychain::ReadPasswordJob *>(done)->binaryData();
            } else if (error == QKeychain::EntryNotFound) {
                reading.status = Status::missing;
            } else {
                reading.status = Status::unavailable;
            }
            // The answer first: the store looks for it when it hears of the call.
            call.answer->set_value(reading);
            Q_EMIT answered(reading.status != Status::unavailable);
            next();
        });
        job->start();
    }

    std::deque<Call> m_queue;
    bool m_running = false;
    bool m_retired = false;
};

namespace {

// The one thread of the keyring's calls, for the whole process: the Secret Service client keeps
// its connection with the thread that first made it, so a second thread would wait for ever on
// answers delivered to the first. It stops as the application object goes.
QThread &keyringThread()
{
    static QThread thread;
    static const bool started = [] {
        thread.setObjectName(QStringLiteral("keyring"));
        thread.start();
        qAddPostRoutine([] {
            thread.quit();
            thread.wait();
        });
        return true;
    }();
    Q_UNUSED(started);
    return thread;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QObject *parent)
    : SecretStore(parent)
    , m_worker(new Worker)
{
    m_worker->moveToThread(&keyringThread());
    connect(m_worker, &Worker::answered, this, &KeychainSecretStore::answered);
}

KeychainSecretStore::~KeychainSecretStore()
{
    // A read still on its way has no one left to answer (a locked keyring may wait on its prompt
    // for as long as the user leaves it): only the changes are waited for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (const std::future<Reading> &change : m_changes)
        change.wait_until(deadline);
    QMetaObject::invokeMethod(m_worker, &Worker::retire, Qt::QueuedConnection);
}

void KeychainSecretStore::change(Call call)
{
    std::erase_if(m_changes, [](const std::future<Reading> &change) {
        return change.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    m_changes.push_back(call.answer->get_future());
    enqueue(std::move(call));
}

void KeychainSecretStore::enqueue(Call call)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, call = std::move(call)]() mutable { worker->add(std::move(call)); },
        Qt::QueuedConnection);
}

void KeychainSecretStore::answered(bool ok)
{
    setAvailable(ok);
    // Taken out before any is announced: a receiver may read again.
    std::vector<LateRead> answeredReads;
    for (auto late = m_lateReads.begin(); late != m_lateReads.end();) {
        if (late->answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            answeredReads.push_back(std::move(*late));
            late = m_lateReads.erase(late);
        } else {
            ++late;
        }
    }
    for (LateRead &late : answeredReads)
        Q_EMIT lateReading(late.service, late.key, late.answer.get());
}

SecretStore::Reading KeychainSecretStore::read(const QString &service, const QString &key)
{
    Call call{.kind = Call::Kind::read, .service = service, .key = key};
    std::future<Reading> answer = call.answer->get_future();
    enqueue(std::move(call));
    if (answer.wait_for(std::chrono::milliseconds(readWaitMs)) != std::future_status::ready) {
        // The call stays queued; the keyring's answer, whenever it comes, goes to lateReading().
        m_lateReads.push_back({service, key, std::move(answer)});
        setAvailable(false);
        return {Status::pending};
    }
    const Reading reading = answer.get();
    // The thread's own report of this answer may still be queued; this one is already known.
    setAvailable(reading.status != Status::unavailable);
    return reading;
}

void KeychainSecretStore::write(const QString &service, const QString &key, const QByteArray &secret)
{
    change({.kind = Call::Kind::write, .service = service, .key = key, .secret = secret});
}

void KeychainSecretStore::remove(const QString &service, const QString &key)
{
    change({.kind = Call::Kind::remove, .service = service, .key = key});
}

#include "keychain_secret_store.moc"
