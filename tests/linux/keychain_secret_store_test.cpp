#include "core/sync/keychain_token_store.h"
#include "linux/keychain_secret_store.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// GNOME's keyring daemon on the private session bus the test runs on (ctest starts it under
// dbus-run-session), its login keyring unlocked with a scripted password, all under a temporary
// folder. The bus outlives every connection to it, as the keyring client wants.
class PrivateKeyring
{
public:
    bool start()
    {
        if (QStandardPaths::findExecutable(u"gnome-keyring-daemon"_s).isEmpty()) {
            m_problem = "gnome-keyring-daemon is not installed";
            return false;
        }
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        if (!bus) {
            m_problem = "no session bus";
            return false;
        }
        // Never the user's own keyring: only a bus without one is ours to use.
        if (bus->isServiceRegistered(u"org.freedesktop.secrets"_s)) {
            m_problem = "the session bus has a keyring already (run under dbus-run-session)";
            return false;
        }
        QDir(m_root.path()).mkpath(u"run"_s);
        QFile::setPermissions(
            m_root.filePath(u"run"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_RUNTIME_DIR"_s, m_root.filePath(u"run"_s));
        environment.insert(u"XDG_DATA_HOME"_s, m_root.filePath(u"data"_s));
        environment.insert(u"HOME"_s, m_root.path());
        m_keyring.setProcessEnvironment(environment);
        m_keyring.start(
            u"gnome-keyring-daemon"_s, {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
        if (!m_keyring.waitForStarted(10'000)) {
            m_problem = "the keyring daemon did not start";
            return false;
        }
        m_keyring.write("scripted-keyring-password");
        m_keyring.closeWriteChannel();
        const bool up = QTest::qWaitFor(
            [bus] { return bus->isServiceRegistered(u"org.freedesktop.secrets"_s); }, 10'000);
        if (!up)
            m_problem = "the keyring daemon did not take its name on the bus";
        return up;
    }

    ~PrivateKeyring()
    {
        if (m_keyring.state() != QProcess::NotRunning) {
            setStopped(false);
            m_keyring.terminate();
            if (!m_keyring.waitForFinished(5'000))
                m_keyring.kill();
            m_keyring.waitForFinished(5'000);
        }
    }

    // A stopped daemon keeps its name on the bus and answers nothing until it goes on.
    void setStopped(bool stopped) { ::kill(pid_t(m_keyring.processId()), stopped ? SIGSTOP : SIGCONT); }

    std::string problem() const { return m_problem; }
    QString root() const { return m_root.path(); }

    // How many items of the Secret Service carry these attributes.
    int items(const QMap<QString, QString> &attributes) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s,
            u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s, u"SearchItems"_s);
        call << QVariant::fromValue(attributes);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
            return -1;
        int count = 0;
        for (const QVariant &paths : reply.arguments())
            count += int(qdbus_cast<QList<QDBusObjectPath>>(paths).size());
        return count;
    }

private:
    QTemporaryDir m_root;
    QProcess m_keyring;
    std::string m_problem;
};

// One keyring for the whole program: the keyring client stays with the first daemon it met.
class KeychainSecretStoreTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_keyring = std::make_unique<PrivateKeyring>();
        if (!s_keyring->start())
            s_problem = s_keyring->problem();
    }
    static void TearDownTestSuite() { s_keyring.reset(); }
    void SetUp() override
    {
        if (!s_problem.empty())
            GTEST_SKIP() << s_problem;
    }

    static inline std::unique_ptr<PrivateKeyring> s_keyring;
    static inline std::string s_problem;
};

const StoredAccount account{u"secret-token-7f3a"_s, u"mina"_s, 42, u"https://sync.example.org"_s, u"민아"_s};

} // namespace

TEST_F(KeychainSecretStoreTest, KeepsTheAccountInTheDesktopKeyring)
{
    PrivateKeyring &keyring = *s_keyring;
    qDBusRegisterMetaType<QMap<QString, QString>>();
    const QMap<QString, QString> item{
        {u"server"_s, KeychainTokenStore::appService}, {u"user"_s, KeychainTokenStore::appAccountName}};

    {
        KeychainSecretStore secrets;
        KeychainTokenStore store(secrets, KeychainTokenStore::appService, KeychainTokenStore::appAccountName);
        EXPECT_EQ(store.load(), std::nullopt);
        EXPECT_TRUE(store.keepsAcrossLaunches());
        store.save(std::nullopt);
        StoredAccount first = account;
        first.token = u"first-token"_s;
        store.save(first);
        store.save(account);
        EXPECT_EQ(store.load(), account) << "a read waits for the writes before it";
    }
    EXPECT_EQ(keyring.items(item), 1) << "saving twice leaves one item";

    {
        // The next start of the program.
        KeychainSecretStore secrets;
        KeychainTokenStore store(secrets, KeychainTokenStore::appService, KeychainTokenStore::appAccountName);
        EXPECT_EQ(store.load(), account);
        store.save(std::nullopt);
    }
    EXPECT_EQ(keyring.items(item), 0);

    // The token went to the keyring only: no file of this test holds it in the clear.
    for (const QString &root :
        {keyring.root(), qEnvironmentVariable("XDG_CONFIG_HOME"), qEnvironmentVariable("XDG_DATA_HOME")}) {
        QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_FALSE(file.readAll().contains("secret-token-7f3a")) << file.fileName().toStdString();
        }
    }
}

// A quit while the keyring does not answer a read (its unlock prompt left open) goes at once; a
// change on its way is still waited for.
TEST_F(KeychainSecretStoreTest, AReadWithoutAnAnswerDoesNotHoldUpTheQuit)
{
    PrivateKeyring &keyring = *s_keyring;
    QElapsedTimer gone;
    {
        KeychainSecretStore secrets;
        keyring.setStopped(true);
        EXPECT_EQ(secrets.read(KeychainTokenStore::appService, KeychainTokenStore::appAccountName).status,
            SecretStore::Status::pending);
        gone.start();
    }
    // The destructor waits five seconds for a change.
    EXPECT_LT(gone.elapsed(), 2'500);
    keyring.setStopped(false);
}

TEST_F(KeychainSecretStoreTest, AnswersLateInsteadOfHoldingUpTheCaller)
{
    PrivateKeyring &keyring = *s_keyring;
    KeychainSecretStore secrets;
    KeychainTokenStore store(secrets, KeychainTokenStore::appService, KeychainTokenStore::appAccountName);
    store.save(account);
    ASSERT_EQ(store.load(), account);

    QSignalSpy late(&secrets, &SecretStore::lateReading);
    keyring.setStopped(true);
    const SecretStore::Reading reading
        = secrets.read(KeychainTokenStore::appService, KeychainTokenStore::appAccountName);
    EXPECT_EQ(reading.status, SecretStore::Status::pending);
    EXPECT_FALSE(secrets.isAvailable());
    EXPECT_TRUE(late.isEmpty());

    keyring.setStopped(false);
    ASSERT_TRUE(late.wait(20'000)) << "the keyring's answer came after all";
    ASSERT_EQ(late.count(), 1);
    EXPECT_EQ(late.first().at(0).toString(), KeychainTokenStore::appService);
    EXPECT_EQ(late.first().at(1).toString(), KeychainTokenStore::appAccountName);
    const auto answer = late.first().at(2).value<SecretStore::Reading>();
    EXPECT_EQ(answer.status, SecretStore::Status::found);
    EXPECT_EQ(StoredAccount::fromJson(answer.secret), account);
    EXPECT_TRUE(secrets.isAvailable());
    store.save(std::nullopt);
}
