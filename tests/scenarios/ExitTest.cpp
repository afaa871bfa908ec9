/*
 * Runs the portal binary as a child process against a catalog server process of its own, drives it
 * with a script file, and judges the run by its exit status and the files it leaves.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "HeadlessEngine.h"

// The real program: back twice on the recommend page ends it cleanly, with status 0 and
// without the script having to say quit.
TEST(Exit, BackTwiceEndsTheProgramWithStatusZero) {
    std::string dir = testing_support::temporaryDir("exit");
    std::string portFile = dir + "/port";
    // The shell puts the server in the background and prints its pid, so pclose waits for the
    // shell alone and the pid is kept for the kill below.
    std::string catalogCmd = std::string(PORTAL_CATALOG_BINARY) + " --port 0 --port-file " + portFile + " & echo $!";
    FILE* p = popen(catalogCmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    int pid = 0;
    ASSERT_EQ(std::fscanf(p, "%d", &pid), 1);
    pclose(p);
    std::string port;
    // The port file may not exist yet; an empty read is retried every 20 ms, for about 2 s in all.
    for (int i = 0; i < 100 && port.empty(); ++i) {
        std::ifstream in(portFile);
        std::getline(in, port);
        if (port.empty()) usleep(20000);
    }
    ASSERT_FALSE(port.empty());
    {
        std::ofstream script(dir + "/exit.script");
        script << "wait 3.5\nidle\nkey back\nwait 1\nkey back\nwait 5\nshot " << dir << "/never.png\n";
    }
    std::string cmd = std::string(PORTAL_BINARY) + " --headless --virtual-time --service http://127.0.0.1:" + port +
                      " --data " + dir + "/data --res " + testing_support::resourceDir() + " --script " + dir +
                      "/exit.script 2>" + dir + "/log";
    int status = std::system(cmd.c_str());
    // Stopped before the status checks, since a failing ASSERT returns at once and would leave the
    // server running.
    kill(pid, SIGTERM);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::ifstream(dir + "/never.png").good()) << "the script stops with the program";
    EXPECT_TRUE(std::ifstream(dir + "/data/Ovra.db").good());
}
