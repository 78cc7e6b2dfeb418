#include "core/store/store_lock.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString StoreLock::filePath(const QString &storePath)
{
    return storePath + u".lock"_s;
}

std::unique_ptr<StoreLock> StoreLock::take(const QString &storePath, QString *error)
{
    const QByteArray path = QFile::encodeName(filePath(storePath));
    // Never through a symbolic link: the lock file is ours, private to the user like the store.
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        *error
            = u"저장소의 잠금 파일을 열 수 없습니다 (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    int taken;
    do
        taken = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        const int reason = errno;
        ::close(descriptor);
        *error = reason == EWOULDBLOCK
            ? QString::fromUtf16(heldElsewhereText)
            : u"저장소를 잠글 수 없습니다 (%1)"_s.arg(QString::fromLocal8Bit(std::strerror(reason)));
        return nullptr;
    }
    return std::unique_ptr<StoreLock>(new StoreLock(descriptor));
}

StoreLock::~StoreLock()
{
    // Closing the only descriptor of the open file drops its lock.
    ::close(m_descriptor);
}
