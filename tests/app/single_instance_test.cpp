#include "app/single_instance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The running program of an earlier build, which takes the call without a token only.
class EarlierBuild : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "dev.cobaltmeadow.Brindlewick")

public:
    int activations = 0;

public Q_SLOTS:
    Q_SCRIPTABLE void Activate() { ++activations; }
};

// A connection of its own on the test's private session bus, as another process has.
class OtherLaunch
{
public:
    explicit OtherLaunch(const QString &name)
        : m_name(name)
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    { }
    ~OtherLaunch() { QDBusConnection::disconnectFromBus(m_name); }
    QDBusConnection &bus() { return m_bus; }

private:
    QString m_name;
    QDBusConnection m_bus;
};

} // namespace

// Runs on a private session bus; two connections stand for two launches of the program.
TEST(SingleInstance, ASecondLaunchActivatesTheFirstAndStops)
{
    QDBusConnection firstBus = QDBusConnection::sessionBus();
    if (!firstBus.isConnected())
        GTEST_SKIP() << "no session bus";
    OtherLaunch secondLaunch(u"second-launch"_s);
    ASSERT_TRUE(secondLaunch.bus().isConnected());

    auto first = std::make_unique<SingleInstance>(firstBus);
    ASSERT_EQ(first->claim(), SingleInstance::Claim::run);
    QSignalSpy activated(first.get(), &SingleInstance::activated);

    SingleInstance second(secondLaunch.bus());
    EXPECT_EQ(second.claim(u"token-of-the-second-launch"_s), SingleInstance::Claim::handedOver)
        << "the second launch ends";
    ASSERT_EQ(activated.count(), 1) << "the running instance shows its window";
    EXPECT_EQ(activated.first().first().toString(), u"token-of-the-second-launch"_s)
        << "with the launch's activation token, which Wayland asks for";

    // Once the first has gone, the next launch runs on its own.
    first.reset();
    SingleInstance third(secondLaunch.bus());
    EXPECT_EQ(third.claim(), SingleInstance::Claim::run);
    EXPECT_TRUE(secondLaunch.bus().interface()->isServiceRegistered(SingleInstance::serviceName).value());
}

// A launch of an earlier build calls Activate without a token; it reaches the running program
// rather than failing and running beside it.
TEST(SingleInstance, TheCallOfAnEarlierBuildReachesTheRunningProgram)
{
    QDBusConnection firstBus = QDBusConnection::sessionBus();
    if (!firstBus.isConnected())
        GTEST_SKIP() << "no session bus";
    SingleInstance first(firstBus);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::run);
    QSignalSpy activated(&first, &SingleInstance::activated);

    OtherLaunch earlier(u"earlier-build"_s);
    // The running program answers on this thread, so the call waits with the event loop going.
    const QDBusMessage answer
        = earlier.bus().call(QDBusMessage::createMethodCall(SingleInstance::serviceName,
                                 SingleInstance::objectPath, SingleInstance::serviceName, u"Activate"_s),
            QDBus::BlockWithGui);
    EXPECT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().first().toString(), QString());
}

// Whatever the owner of the name answers, a launch that finds it owned does not run: it hands over
// to a running program of an earlier build, and ends unanswered beside one that does not take the
// call (a program starting up, or hanging).
TEST(SingleInstance, ALaunchThatFindsTheNameOwnedNeverRuns)
{
    const struct
    {
        const char *name;
        bool answersWithoutToken;
        SingleInstance::Claim claim;
    } cases[] = {
        {"an earlier build runs", true, SingleInstance::Claim::handedOver},
        {"the owner takes no call", false, SingleInstance::Claim::unanswered},
    };
    QDBusConnection ownerBus = QDBusConnection::sessionBus();
    if (!ownerBus.isConnected())
        GTEST_SKIP() << "no session bus";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EarlierBuild owner;
        if (c.answersWithoutToken) {
            ASSERT_TRUE(ownerBus.registerObject(
                SingleInstance::objectPath, &owner, QDBusConnection::ExportScriptableSlots));
        }
        ASSERT_TRUE(ownerBus.registerService(SingleInstance::serviceName));

        OtherLaunch launch(u"launch"_s);
        SingleInstance second(launch.bus());
        EXPECT_EQ(second.claim(u"token"_s), c.claim);
        EXPECT_EQ(owner.activations, c.answersWithoutToken ? 1 : 0);

        ownerBus.unregisterService(SingleInstance::serviceName);
        ownerBus.unregisterObject(SingleInstance::objectPath);
    }
}

TEST(SingleInstance, WithoutABusTheProgramRuns)
{
    SingleInstance lonely(QDBusConnection(u"not connected"_s));
    EXPECT_EQ(lonely.claim(), SingleInstance::Claim::run);
}

#include "single_instance_test.moc"
