#include <gtest/gtest.h>

#include "app/Script.h"
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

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
        EXPECT_TRUE(s.commands.empty());
    }
}

TEST(Input, KeyboardKeysMapOntoTheRemote) {
    struct Case {
        int sdl;
        std::optional<engine::Key> key;
    } cases[] = {
        {SDLK_UP, engine::Key::Up},         {SDLK_DOWN, engine::Key::Down},      {SDLK_LEFT, engine::Key::Left},
        {SDLK_RIGHT, engine::Key::Right},   {SDLK_RETURN, engine::Key::Enter},   {SDLK_KP_ENTER, engine::Key::Enter},
        {SDLK_ESCAPE, engine::Key::Back},   {SDLK_BACKSPACE, engine::Key::Back}, {SDLK_m, engine::Key::Menu},
        {SDLK_MENU, engine::Key::Menu},     {SDLK_a, std::nullopt},              {SDLK_SPACE, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::sdl::keyForSdl(c.sdl), c.key) << c.sdl;
}
