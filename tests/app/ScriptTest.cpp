/*
 * Follows a script from its file through the parser to a run against a headless portal, and checks
 * on the side how keyboard keys map onto the remote's keys. readScriptFile answers with a bool and
 * an error text; parseScript and runScript report through an error text that is empty on success.
 * The run test asserts that each script parsed without error before passing it to runScript, and
 * all its cases share one portal.
 */
#include <gtest/gtest.h>

#include "PortalOptions.h"
#include "app/Portal.h"
#include "app/Script.h"
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>

TEST(Script, ParsesEveryCommandAndSkipsCommentsAndBlankLines) {
    auto s = parseScript("# demo\n\nkey down\nwait 0.5  # half a second\nidle\nshot a.png\ndump a.json\nquit\n", "demo");
    ASSERT_EQ(s.error, "");
    ASSERT_EQ(s.commands.size(), 6u);
    EXPECT_EQ(s.commands[0].kind, ScriptCommand::Kind::Key);
    EXPECT_EQ(s.commands[0].key, engine::Key::Down);
    EXPECT_EQ(s.commands[1].kind, ScriptCommand::Kind::Wait);
    EXPECT_DOUBLE_EQ(s.commands[1].seconds, 0.5);
    EXPECT_EQ(s.commands[1].line, 4);
    EXPECT_EQ(s.commands[3].file, "a.png");
    EXPECT_EQ(s.commands[5].kind, ScriptCommand::Kind::Quit);
}

TEST(Script, ABadLineStopsTheScriptAndIsNamed) {
    struct Case {
        const char* text;
        // The expected text is the script's name, the line number, the reason and then the
        // offending line itself.
        const char* error;
    } cases[] = {
        {"wait 1\njump\n", "s:2: unknown command \"jump\": jump"},
        {"key sideways\n", "s:1: unknown key: key sideways"},
        {"wait soon\n", "s:1: wait needs a number of seconds: wait soon"},
        {"wait -1\n", "s:1: wait needs a number of seconds: wait -1"},
        {"shot\n", "s:1: shot needs a file name: shot"},
        {"idle now\n", "s:1: idle takes no argument: idle now"},
    };
    for (const auto& c : cases) {
        auto s = parseScript(c.text, "s");
        EXPECT_EQ(s.error, c.error);
        // In the first case "wait 1" is valid and comes before the bad line, yet no command may be
        // left: a script with an error is never handed on in part.
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(Input, KeyboardKeysMapOntoTheRemote) {
    struct Case {
        int sdl;
        // nullopt stands for a key without a counterpart on the remote, such as SDLK_a.
        std::optional<engine::Key> key;
    } cases[] = {
        {SDLK_UP, engine::Key::Up},         {SDLK_DOWN, engine::Key::Down},      {SDLK_LEFT, engine::Key::Left},
        {SDLK_RIGHT, engine::Key::Right},   {SDLK_RETURN, engine::Key::Enter},   {SDLK_KP_ENTER, engine::Key::Enter},
        {SDLK_ESCAPE, engine::Key::Back},   {SDLK_BACKSPACE, engine::Key::Back}, {SDLK_m, engine::Key::Menu},
        {SDLK_MENU, engine::Key::Menu},     {SDLK_a, std::nullopt},              {SDLK_SPACE, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::sdl::keyForSdl(c.sdl), c.key) << c.sdl;
}

// Only a regular file of sane size is read as a script: /dev/zero used to end in bad_alloc
// and a folder ran as an empty script that "succeeded".
TEST(Script, OnlyARegularFileOfSaneSizeIsRead) {
    const std::string dir = testing_support::temporaryDir(testing_support::currentTestName());
    // big.script gets one byte more than kMaxScriptBytes, the smallest size that must be refused.
    const std::string good = dir + "/walk.script", big = dir + "/big.script";
    std::ofstream(good) << "wait 1\nquit\n";
    std::ofstream(big) << std::string(kMaxScriptBytes + 1, '#');
    std::string text, error;
    ASSERT_TRUE(readScriptFile(good, text, error)) << error;
    EXPECT_EQ(text, "wait 1\nquit\n");

    struct Case {
        std::string path, error;
    } cases[] = {
        {dir, "cannot read script " + dir + ": not a regular file"},
        {"/dev/zero", "cannot read script /dev/zero: not a regular file"},
        {dir + "/none.script", "cannot read script " + dir + "/none.script: no such file"},
        {big, "script " + big + " is larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        // Cleared so that a refusal without a message cannot pass on the text of the case before.
        error.clear();
        EXPECT_FALSE(readScriptFile(c.path, text, error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
}

// A shot or dump whose write fails only when the file is written out (a full disk) fails
// the script, as one that cannot be opened does.
TEST(Script, AShotOrDumpThatCannotBeWrittenOutFailsTheScript) {
    Options o = testing_support::headlessPortalOptions("http://127.0.0.1:9");
    Portal portal(o);
    portal.engine().log.setStderr(false);
    const std::string dir = o.dataDir;
    struct Case {
        std::string script, error;
    } cases[] = {
        {"shot " + dir + "/a.png\ndump " + dir + "/a.json\n", ""},
        {"wait 0.1\nshot /dev/full\n", "line 2: cannot write /dev/full"},
        {"dump /dev/full\nquit\n", "line 1: cannot write /dev/full"},
        {"dump " + dir + "/no/such/folder.json\n", "line 1: cannot write " + dir + "/no/such/folder.json"},
    };
    for (const auto& c : cases) {
        auto parsed = parseScript(c.script, "s");
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(runScript(parsed, portal), c.error) << c.script;
    }
    // The first case left these files behind; their sizes show that a success did not leave an
    // empty or cut-off file.
    EXPECT_GT(std::filesystem::file_size(dir + "/a.png"), 1000u);
    EXPECT_GT(std::filesystem::file_size(dir + "/a.json"), 10u);
}
