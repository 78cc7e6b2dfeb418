#pragma once

#include "platform/api/secret_store.h"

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
    // Waits a little for writes still on their way, so that an account saved just before quitting
    // is kept.
    ~KeychainSecretStore() override;

    Reading read(const QString &service, const QString &key) override;
    void write(const QString &service, const QString &key, const QByteArray &secret) override;
    void remove(const QString &service, const QString &key) override;

private:
    class Worker;
    struct Call;
    struct LateRead;

    void enqueue(Call call);
    void answered(bool ok);

    Worker *m_worker; // lives on the keyring's thread and is deleted there
    std::vector<LateRead> m_lateReads; // reads that gave `pending`, in the order asked
};
