#include "app/single_instance.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Runs on a private session bus; two connections stand for two launches of the program.
TEST(SingleInstance, ASecondLaunchActivatesTheFirstAndStops)
{
    QDBusConnection firstBus = QDBusConnection::sessionBus();
    if (!firstBus.isConnected())
        GTEST_SKIP() << "no session bus";
    QDBusConnection secondBus
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"second-launch"_s);
    ASSERT_TRUE(secondBus.isConnected());

    auto first = std::make_unique<SingleInstance>(firstBus);
    ASSERT_TRUE(first->claim());
    QSignalSpy activated(first.get(), &SingleInstance::activated);

    SingleInstance second(secondBus);
    EXPECT_FALSE(second.claim(u"token-of-the-second-launch"_s)) << "the second launch ends";
    ASSERT_EQ(activated.count(), 1) << "the running instance shows its window";
    EXPECT_EQ(activated.first().first().toString(), u"token-of-the-second-launch"_s)
        << "with the launch's activation token, which Wayland asks for";

    // Once the first has gone, the next launch runs on its own.
    first.reset();
    SingleInstance third(secondBus);
    EXPECT_TRUE(third.claim());
    EXPECT_TRUE(secondBus.interface()->isServiceRegistered(SingleInstance::serviceName).value());
    QDBusConnection::disconnectFromBus(u"second-launch"_s);
}

TEST(SingleInstance, WithoutABusTheProgramRuns)
{
    SingleInstance lonely(QDBusConnection(u"not connected"_s));
    EXPECT_TRUE(lonely.claim());
}
