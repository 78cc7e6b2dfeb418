#include "core/store/model_context.h"
#include "core/store/store_lock.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Another process holding the lock file as a second program would, with nothing but system calls
// between its fork and its end; killed when this goes, as a crash would end it.
class OtherProcess
{
public:
    // False when the child could not take the lock.
    bool hold(const QString &storePath)
    {
        const QByteArray lockPath = QFile::encodeName(StoreLock::filePath(storePath));
        int ready[2];
        if (::pipe(ready) != 0)
            return false;
        m_child = ::fork();
        if (m_child == 0) {
            const int held = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const char taken = held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
            [[maybe_unused]] const ssize_t written = ::write(ready[1], &taken, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char taken = '0';
        const bool answered = m_child > 0 && ::read(ready[0], &taken, 1) == 1;
        ::close(ready[0]);
        return answered && taken == '1';
    }
    ~OtherProcess()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }

private:
    pid_t m_child = -1;
};

} // namespace

// While one holder has a store, another is turned away with the reason, and makes no store where
// there was none; once the holder has gone, however it went, the store is free.
TEST(StoreLock, OneHolderAtATimeTillItGoes)
{
    enum class Holder { context, bareLock, otherProcess };
    const struct
    {
        const char *name;
        Holder holder;
    } cases[] = {
        {"an open context holds its store", Holder::context},
        {"a lock taken before the store is made", Holder::bareLock},
        {"another process holds the store", Holder::otherProcess},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Brindlewick.store"_s);
        QString error;
        std::unique_ptr<ModelContext> context;
        std::unique_ptr<StoreLock> lock;
        auto other = std::make_unique<OtherProcess>();
        if (c.holder == Holder::context) {
            context = ModelContext::open(path, StoreLock::take(path, &error), &error);
            ASSERT_TRUE(context) << error.toStdString();
        } else if (c.holder == Holder::bareLock) {
            lock = StoreLock::take(path, &error);
            ASSERT_TRUE(lock) << error.toStdString();
        } else {
            ASSERT_TRUE(other->hold(path));
        }

        error.clear();
        EXPECT_FALSE(StoreLock::take(path, &error));
        EXPECT_EQ(error, QString::fromUtf16(StoreLock::heldElsewhereText));
        EXPECT_EQ(QFile::exists(path), c.holder == Holder::context);

        context.reset();
        lock.reset();
        other.reset();
        EXPECT_TRUE(StoreLock::take(path, &error)) << error.toStdString();
    }
}

// A lock file that is a symbolic link is refused, never followed to what it points at.
TEST(StoreLock, RefusesALinkInPlaceOfItsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Brindlewick.store"_s);
    const QString elsewhere = dir.filePath(u"elsewhere"_s);
    ASSERT_TRUE(QFile::link(elsewhere, StoreLock::filePath(path)));
    QString error;
    EXPECT_FALSE(StoreLock::take(path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(elsewhere));
}
