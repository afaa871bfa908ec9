/*
 * Checks that a folder has one holder at a time, both between two locks in one process and between
 * two processes. The lock file names the holder's process id, which the loser can report, and the
 * lock must be free again after release() or after the holder is killed.
 */
#include "platform/FolderLock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "TempDir.h"

using platform::FolderLock;

TEST(FolderLockTest, OneHolderAtATimeAndTheNextOneLearnsWho) {
    TempDir dir;
    FolderLock first, second;
    ASSERT_EQ(first.take(dir.path().string()), FolderLock::Outcome::Taken);
    EXPECT_TRUE(first.held());
    std::string pid;
    std::getline(std::ifstream(dir.file(FolderLock::kFileName)), pid);
    EXPECT_EQ(pid, std::to_string(::getpid()));

    // The same folder spelled with a trailing slash must meet the same lock. Both locks live in
    // one process, so a kind of lock that is shared within a process would not do.
    EXPECT_EQ(second.take(dir.path().string() + "/"), FolderLock::Outcome::InUse);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.holder(), std::to_string(::getpid()));

    first.release();
    EXPECT_EQ(second.take(dir.path().string()), FolderLock::Outcome::Taken);
}

// The kernel lets go of a killed holder's lock: nothing stale is left to clear by hand.
TEST(FolderLockTest, AKilledHolderLeavesNoLockBehind) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        FolderLock lock;
        // The pipe tells the parent when the child has the lock, so it does not try too early.
        const char answer = lock.take(dir.path().string()) == FolderLock::Outcome::Taken ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        // Keeps the lock until the kill and keeps the child from running on into the test
        // framework.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    // With the parent's writing end closed, a child that dies early makes the read return 0
    // instead of blocking.
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(answer, 'y');

    FolderLock lock;
    EXPECT_EQ(lock.take(dir.path().string()), FolderLock::Outcome::InUse);
    EXPECT_EQ(lock.holder(), std::to_string(child));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, so it is gone and its files are closed before this attempt.
    EXPECT_EQ(lock.take(dir.path().string()), FolderLock::Outcome::Taken);
}

TEST(FolderLockTest, AFolderThatIsNotThereCannotBeLocked) {
    TempDir dir;
    FolderLock lock;
    EXPECT_EQ(lock.take(dir.file("missing")), FolderLock::Outcome::Unavailable);
    EXPECT_NE(lock.error().find("cannot open"), std::string::npos) << lock.error();
}
