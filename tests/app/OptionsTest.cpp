/*
 * Checks how a command line and an environment are merged into one set of options, and which
 * inputs are refused with which message. Each test hands arguments and a map of variables to
 * parse, which answers lookups from that map, so no test has to set a real variable. The result
 * carries the options and an error text together, and an empty error means the input was accepted.
 * Later tests cover the values that are checked or rewritten on the way: the service address,
 * relative paths and the data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "ParseOptions.h"
#include "app/Options.h"

TEST(Options, CommandLineBeatsEnvironmentBeatsDefault) {
    // The service is given in both places, so the command line has to win; platform and player
    // stand only in the environment and must come through. The arguments mix "--name value" with
    // "--name=value", and both forms have to work.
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

    // The same precedence for the presentation, while a variable holding "1" turns on a switch
    // that the command line leaves out.
    auto presenting = parse({"--present=renderer"}, {{"PORTAL_PRESENT", "surface"}, {"PORTAL_TRACE_PRESENT", "1"}});
    ASSERT_EQ(presenting.error, "");
    EXPECT_EQ(presenting.options.present, "renderer");
    EXPECT_TRUE(presenting.options.tracePresent);

    auto defaults = parse({});
    EXPECT_EQ(defaults.options.present, "auto");
    EXPECT_FALSE(defaults.options.tracePresent);
    EXPECT_EQ(defaults.options.serviceUrl, "http://127.0.0.1:8090");
    EXPECT_EQ(defaults.options.debug, 0);
}

TEST(Options, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        // A malformed number is blamed on the source it came from, --debug or PORTAL_DEBUG, while
        // a bad presentation names both sources whichever one gave it. "Surface" is refused
        // although "surface" is valid, so the match is case-sensitive.
        std::string error;
    } cases[] = {
        {{"--nonsense"}, {}, "unknown option --nonsense (see --help)"},
        {{"--debug", "one"}, {}, "--debug must be a whole number, not \"one\""},
        {{"--service"}, {}, "--service needs a value"},
        {{}, {{"PORTAL_DEBUG", "x1"}}, "PORTAL_DEBUG must be a whole number, not \"x1\""},
        {{"--present", "gpu"}, {}, "the presentation (--present, PORTAL_PRESENT) must be auto, surface or renderer, not \"gpu\""},
        {{}, {{"PORTAL_PRESENT", "Surface"}}, "the presentation (--present, PORTAL_PRESENT) must be auto, surface or renderer, not \"Surface\""},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.args, c.env).error, c.error);
}

// A settings file is read long before anything asks the service: a value it cannot be
// is refused at start, naming the variable, rather than failing every request later.
TEST(Options, AServiceAddressMustBeOne) {
    // Each address breaks one rule: no scheme, a scheme other than http or https, no host before
    // the port or path, a space, a query, a fragment.
    for (const char* bad : {"box:8090", "ftp://box", "http://", "https://:443", "http:///api", "http://box 8090",
                            "http://box/?x=1", "http://box#top"}) {
        const auto refused = parse({}, {{"PORTAL_SERVICE", bad}}).error;
        EXPECT_EQ(refused, std::string("the content service (--service, PORTAL_SERVICE) must be an http:// or "
                                       "https:// address with a host, not \"") + bad + "\"");
    }
    // A port, a path prefix, a bracketed IPv6 host and a trailing "/" are all allowed.
    for (const char* good : {"http://127.0.0.1:8090", "https://cdn.example.com:8443/portal", "http://[::1]:8090",
                             "https://box.example.com/"})
        EXPECT_EQ(parse({"--service", good}).error, "") << good;
}

TEST(Options, HelpNamesEveryOptionWithItsVariable) {
    std::string help = optionsHelp();
    for (const char* name : {"--service", "PORTAL_SERVICE", "--data", "PORTAL_DATA", "--player", "PORTAL_PLAYER",
                             "--debug", "PORTAL_DEBUG", "--platform", "PORTAL_PLATFORM", "--headless",
                             "--virtual-time", "--script", "--log", "--fullscreen", "--present", "PORTAL_PRESENT",
                             "--trace-present", "PORTAL_TRACE_PRESENT"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    EXPECT_TRUE(parse({"--help"}).options.help);
}

// Relative names are taken against the folder the portal starts in, once: a relative data
// folder used to lose every downloaded picture, which was then looked for along the
// search paths.
TEST(Options, PathsBecomeAbsoluteAgainstTheStartingFolder) {
    // Taken when the test runs, so the expectations hold whatever folder it is started from.
    const std::filesystem::path here = std::filesystem::current_path();
    auto r = parse({"--data", "mydata", "--res=../res/", "--script", "walk.script"}, {{"PORTAL_LOG", "logs/portal.log"}});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.dataDir, (here / "mydata").string());
    // Started in /a/b, "../res/" becomes /a/res/: the ".." is resolved and the trailing "/" stays.
    EXPECT_EQ(r.options.resourceDir, (here.parent_path() / "res/").string());
    EXPECT_EQ(r.options.script, (here / "walk.script").string());
    EXPECT_EQ(r.options.logFile, (here / "logs/portal.log").string());

    // An absolute path keeps its place but is still normalised, so the "/./" disappears.
    auto absolute = parse({"--data", "/srv/portal/./data"});
    EXPECT_EQ(absolute.options.dataDir, "/srv/portal/data");
    auto none = parse({});
    EXPECT_TRUE(none.options.script.empty()) << "no script stays no script";
    EXPECT_TRUE(none.options.logFile.empty());
    EXPECT_EQ(none.options.dataDir.front(), '/');
}

// An empty data folder would put the store and the downloads into the root folder.
TEST(Options, AnEmptyDataFolderIsRefused) {
    const std::string error = "the data folder (--data, PORTAL_DATA) must not be empty";
    // Both spellings of an empty value count as given and are refused; neither falls back to the
    // default folder.
    EXPECT_EQ(parse({"--data", ""}).error, error);
    EXPECT_EQ(parse({"--data="}).error, error);
    EXPECT_EQ(parse({}, {{"PORTAL_DATA", ""}}).error, error);
    // Only the value that wins is judged: the empty variable is overridden by "d" and does no
    // harm.
    EXPECT_EQ(parse({"--data", "d"}, {{"PORTAL_DATA", ""}}).error, "") << "the command line wins";
    auto help = parse({"--help"}, {{"PORTAL_DATA", ""}});
    EXPECT_EQ(help.error, "") << "help is still shown";
    EXPECT_TRUE(help.options.help);
}
