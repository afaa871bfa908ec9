#include <gtest/gtest.h>

#include <map>

#include "app/Options.h"

namespace {
OptionsResult parse(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    return parseOptions(args, [&](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    });
}
} // namespace

TEST(Options, CommandLineBeatsEnvironmentBeatsDefault) {
    auto r = parse({"--service", "http://box:9/", "--debug=1", "--headless"},
                   {{"PORTAL_SERVICE", "http://env:1"}, {"PORTAL_PLATFORM", "3"}, {"PORTAL_PLAYER", "mpv --fs"}});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.serviceUrl, "http://box:9"); // the trailing "/" is dropped
    EXPECT_EQ(r.options.debug, 1);
    EXPECT_EQ(r.options.platform, 3);
    EXPECT_EQ(r.options.playerCommand, "mpv --fs");
    EXPECT_TRUE(r.options.headless);
    EXPECT_FALSE(r.options.virtualTime);
    EXPECT_FALSE(r.options.dataDir.empty());

    auto defaults = parse({});
    EXPECT_EQ(defaults.options.serviceUrl, "http://127.0.0.1:8090");
    EXPECT_EQ(defaults.options.debug, 0);
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string error;
    } cases[] = {
        {{"--nonsense"}, {}, "unknown option --nonsense (see --help)"},
        {{"--debug", "one"}, {}, "--debug must be a whole number, not \"one\""},
        {{"--service"}, {}, "--service needs a value"},
        {{}, {{"PORTAL_DEBUG", "x1"}}, "PORTAL_DEBUG must be a whole number, not \"x1\""},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.args, c.env).error, c.error);
}

TEST(Options, HelpNamesEveryOptionWithItsVariable) {
    std::string help = optionsHelp();
    for (const char* name : {"--service", "PORTAL_SERVICE", "--data", "PORTAL_DATA", "--player", "PORTAL_PLAYER",
                             "--debug", "PORTAL_DEBUG", "--platform", "PORTAL_PLATFORM", "--headless",
                             "--virtual-time", "--script", "--log", "--fullscreen"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    EXPECT_TRUE(parse({"--help"}).options.help);
}
