/*
 * Checks the content service's command line: the defaults without arguments, each value arriving
 * in its field, and the refusal of malformed input. parseCommandLine returns a bool and fills a
 * CommandLine and an error text through pointers. Each call gets a fresh CommandLine, so no value
 * carries over from one case to the next.
 */
#include "catalog/CommandLine.h"

#include <gtest/gtest.h>

namespace catalog {
namespace {

// 8090 is where the portal looks by default, so the two started by hand meet.
TEST(CommandLine, DefaultsAreLoopbackOnThePortalsPort8090) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parseCommandLine({}, &cl, &error)) << error;
    EXPECT_EQ(cl.server.bind, "127.0.0.1");
    EXPECT_EQ(cl.server.port, 8090);
    EXPECT_EQ(cl.server.seed, Catalogue::kDefaultSeed);
    EXPECT_TRUE(cl.server.faults.empty());
    EXPECT_EQ(cl.server.offer.version, "1.0.0");
}

TEST(CommandLine, EveryOptionIsTaken) {
    CommandLine cl;
    std::string error;
    // Port 0 and an IPv6 bind address are valid values, and the public base loses its trailing "/"
    // on the way in.
    ASSERT_TRUE(parseCommandLine({"--port", "0", "--bind", "::1", "--seed", "42", "--threads", "3", "--port-file",
                                  "/tmp/p", "--public-base", "http://box:9/", "--offer-version", "1.1.0",
                                  "--force-update", "--fault", "/img/*=stall:100", "--fault", "*=status:500,times:1",
                                  "--media-file", "/dev/null"},
                                 &cl, &error))
        << error;
    EXPECT_EQ(cl.server.port, 0);
    EXPECT_EQ(cl.server.bind, "::1");
    EXPECT_EQ(cl.server.seed, 42u);
    EXPECT_EQ(cl.server.threads, 3);
    EXPECT_EQ(cl.portFile, "/tmp/p");
    EXPECT_EQ(cl.server.publicBase, "http://box:9");
    EXPECT_EQ(cl.server.offer.version, "1.1.0");
    EXPECT_TRUE(cl.server.offer.force);
    // A repeated --fault adds to the list in the order given: the stall comes first, the status
    // fault second.
    ASSERT_EQ(cl.server.faults.size(), 2u);
    EXPECT_EQ(cl.server.faults[0].stallMs, 100);
    EXPECT_EQ(cl.server.faults[1].times, 1);
    EXPECT_EQ(cl.server.mediaFile, "/dev/null");
}

TEST(CommandLine, MistakesAreReportedNotGuessed) {
    // 65536 is one above the highest port, "80x" must not be read as 80, and at least one thread
    // is needed. A media file has to exist when the line is parsed.
    const std::vector<std::vector<std::string>> bad = {
        {"--port"},          {"--port", "65536"},      {"--port", "-1"},          {"--port", "80x"},
        {"--threads", "0"},  {"--seed", "abc"},        {"--public-base", "ftp://x"}, {"--fault", "nonsense"},
        {"--fault", "*=boom"}, {"--verbose"},      {"--media-file", "/nonexistent/clip.mp4"},
    };
    for (const auto& args : bad) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(parseCommandLine(args, &cl, &error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    CommandLine cl;
    std::string error;
    // Asking for help is a success with the help flag set, not a mistake.
    ASSERT_TRUE(parseCommandLine({"--help"}, &cl, &error));
    EXPECT_TRUE(cl.help);
    EXPECT_NE(usage().find("--fault"), std::string::npos);
}

}  // namespace
}  // namespace catalog
