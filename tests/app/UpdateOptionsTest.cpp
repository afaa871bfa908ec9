/*
 * Checks the options for updates: off and empty by default, settable from the environment or the
 * command line, and named in the help. A malformed key is refused while the options are parsed,
 * before anything could use it.
 */
#include <gtest/gtest.h>

#include "ParseOptions.h"

namespace {

// 64 hexadecimal digits, the form a key must have. The bad keys below are made by altering this
// one.
const std::string kKey = "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";

TEST(UpdateOptions, TheCheckIsOffAndUpdatesAreRefusedUnlessTheBoxIsToldOtherwise) {
    const Options defaults = parse({}).options;
    EXPECT_FALSE(defaults.checkUpdate);
    EXPECT_EQ(defaults.updateKey, "");
    EXPECT_EQ(defaults.installerCommand, "");

    auto fromEnvironment = parse({}, {{"PORTAL_CHECK_UPDATE", "1"}, {"PORTAL_UPDATE_KEY", kKey},
                                          {"PORTAL_INSTALLER", "sudo dpkg -i"}});
    ASSERT_EQ(fromEnvironment.error, "");
    EXPECT_TRUE(fromEnvironment.options.checkUpdate);
    EXPECT_EQ(fromEnvironment.options.updateKey, kKey);
    EXPECT_EQ(fromEnvironment.options.installerCommand, "sudo dpkg -i");

    // The variable says "0", yet the flag on the command line turns the check on.
    auto fromCommandLine = parse({"--check-update", "--update-key", kKey, "--installer=/usr/bin/install-pkg"},
                                     {{"PORTAL_CHECK_UPDATE", "0"}});
    ASSERT_EQ(fromCommandLine.error, "");
    EXPECT_TRUE(fromCommandLine.options.checkUpdate);
    EXPECT_EQ(fromCommandLine.options.installerCommand, "/usr/bin/install-pkg");

    for (const char* help : {"--check-update", "PORTAL_UPDATE_KEY", "--installer"})
        EXPECT_NE(optionsHelp().find(help), std::string::npos) << help;
}

TEST(UpdateOptions, AKeyThatIsNoPublicKeyIsRefusedAtOnce) {
    // In turn: 62 digits, 66 digits, the right length with a "z" that is no hexadecimal digit, and
    // a plain word.
    for (const std::string& bad : {kKey.substr(2), kKey + "00", "z" + kKey.substr(1), std::string("secret")}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(parse({"--update-key", bad}).error, "");
        EXPECT_NE(parse({}, {{"PORTAL_UPDATE_KEY", bad}}).error, "");
    }
}

} // namespace
