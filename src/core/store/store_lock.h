#pragma once

#include <QString>
#include <memory>

// Keeps every other opener away from one store file for as long as it lives: an exclusive flock
// on "<store>.lock" beside the store. The kernel drops the lock when its holder ends, however it
// ends, so a crash never leaves a store locked; the lock file itself stays, empty.
class StoreLock
{
public:
    // Why an opener is turned away while another program holds the store.
    static inline constexpr char16_t heldElsewhereText[]
        = u"다른 곳에서 실행 중인 Brindlewick이 이 저장소를 열어 두었습니다. 그 프로그램을 닫은 뒤 다시 "
          u"시작하세요.";

    // Takes the lock of the store at `storePath`. Gives nullptr and the reason in `error` when
    // another holder has it (also one in this process) or the lock file cannot be made.
    static std::unique_ptr<StoreLock> take(const QString &storePath, QString *error);
    // The lock file of the store at `storePath`.
    static QString filePath(const QString &storePath);

    ~StoreLock();
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;

private:
    explicit StoreLock(int descriptor)
        : m_descriptor(descriptor)
    { }

    int m_descriptor;
};
