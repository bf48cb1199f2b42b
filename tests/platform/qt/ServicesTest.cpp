/*
 * Checks the claim on a name that one holder can have at a time, the starting of other programs,
 * and sounds and wait cursors. Claims and cursors are tied to the lifetime of an object, so inner
 * blocks and a delete mark the moments at which they end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>

#include "platform/ui/Services.h"

TEST(ServicesTest, OnlyTheFirstClaimOfANameSucceeds) {
    CSingleInstance first;
    ASSERT_TRUE(first.Claim("pawnwise-test-instance"));
    {
        CSingleInstance second;
        EXPECT_FALSE(second.Claim("pawnwise-test-instance"));
        CSingleInstance other;
        EXPECT_TRUE(other.Claim("pawnwise-test-other"));
    }
    // Made on the heap so that it can be destroyed in mid-test, before the next claim.
    CSingleInstance* gone = new CSingleInstance;
    ASSERT_TRUE(gone->Claim("pawnwise-test-again"));
    delete gone;  // the name is free again
    CSingleInstance again;
    EXPECT_TRUE(again.Claim("pawnwise-test-again"));
}

TEST(ServicesTest, ProcessesStartWithoutAShellAndMissingOnesFail) {
    // The argument would do harm if a shell read it.
    const char* arguments[] = {"PawnwiseZorav.htm#Main_Contents; rm -rf /"};
    EXPECT_TRUE(StartProcess("/bin/true", arguments, 1));
    EXPECT_FALSE(StartProcess("/nonexistent/PegHelp", arguments, 1));
    EXPECT_FALSE(StartProcess("", nullptr, 0));
}

TEST(ServicesTest, SoundsOfMissingFilesPlayNothingAndWaitCursorsNest) {
    PlaySoundFile("/nonexistent/move1.wav");
    PlaySoundFile(nullptr);
    PlayDefaultSound();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The inner cursor has gone, but the outer one still holds the wait shape.
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
