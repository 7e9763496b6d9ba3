// One copy of the program per user and settings store: a later copy asks the first to come to
// the front and is told to leave; once the first has gone, the next copy becomes the first.
#include "platform/Registry.h"
#include "shell/instance/SharedInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

TEST(SharedInstance, ALaterCopyRaisesTheFirstAndLeaves)
{
    CSharedInstance first;
    int raised = 0;
    first.SetRaiseHandler([&] { ++raised; });
    ASSERT_TRUE(first.Enter());
    EXPECT_TRUE(first.IsFirst());
    {
        CSharedInstance second;
        EXPECT_FALSE(second.Enter());
        EXPECT_FALSE(second.IsFirst());
    }
    QElapsedTimer clock;
    clock.start();
    while (raised == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(raised, 1);

    first.Leave();
    CSharedInstance next;
    EXPECT_TRUE(next.Enter());
}

TEST(SharedInstance, EachSettingsStoreHasItsOwnRecord)
{
    const std::string saved = GetSettingsFile();
    CSharedInstance first;
    ASSERT_TRUE(first.Enter());
    const QString firstPath = CSharedInstance::GetServerPath();
    SetSettingsFile(saved + ".other");
    EXPECT_NE(CSharedInstance::GetServerPath(), firstPath);
    CSharedInstance other;
    EXPECT_TRUE(other.Enter());
    other.Leave();
    SetSettingsFile(saved);
}
