#pragma once

#include "platform/api/secret_store.h"

#include <future>
#include <vector>

// The desktop's keyring through the Secret Service (qtkeychain, never its plain-file fallback).
// The keyring's calls run one after the other on a thread of their own, so that read() can wait
// for its answer without running the main thread's event loop inside the caller, and give up
// waiting without cancelling the call.
class KeychainSecretStore : public SecretStore
{
    Q_OBJECT

public:
    // A read waits this long at most: a working keyring answers in milliseconds, while an unlock
    // prompt may wait for the user indefinitely. A later answer comes through lateReading().
    static constexpr int readWaitMs = 2'000;

    explicit KeychainSecretStore(QObject *parent = nullptr);
    // Waits a little for writes and removals still on their way, so that an account saved just
    // before quitting is kept; a read still on its way is not waited for.
    ~KeychainSecretStore() override;

    Reading read(const QString &service, const QString &key) override;
    void write(const QString &service, const QString &key, const QByteArray &secret) override;
    void remove(const QString &service, const QString &key) override;

private:
    class Worker;
    struct Call;
    struct LateRead;

    void enqueue(Call call);
    // Enqueues a write or removal, kept until it is answered for the destructor to wait for.
    void change(Call call);
    void answered(bool ok);

    Worker *m_worker; // lives on the keyring's thread and goes there once its jobs have answered
    std::vector<LateRead> m_lateReads; // reads that gave `pending`, in the order asked
    std::vector<std::future<Reading>> m_changes; // writes and removals, until answered
};
