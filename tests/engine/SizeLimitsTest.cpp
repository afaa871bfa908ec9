#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "HeadlessEngine.h"
#include "engine/Label.h"

using namespace engine;
using testing_support::HeadlessEngine;

namespace {

constexpr std::size_t kMaxCharacters = Label::kMaxCharacters;

std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Enough for any label or picture the portal shows, far too little for the bombs.
constexpr std::size_t kBudget = std::size_t(512) << 20;

TEST(LabelLimits, TextIsCutToTheLimitOnACharacterBoundaryAndShorterTextStaysWhole) {
    HeadlessEngine h;
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const std::string a(kMaxCharacters, 'a');
    const Case cases[] = {
        {"ASCII at the limit", a, a},
        {"ASCII one past the limit", a + "b", a},
        {"three-byte characters", repeated("推", kMaxCharacters + 100), repeated("推", kMaxCharacters)},
        {"a four-byte character one past the limit", a + "😀", a},
        {"the last character is a four-byte one", a.substr(1) + "😀" + "b", a.substr(1) + "😀"},
        // Stray continuation bytes belong to the character before them; no character is
        // longer than four bytes, so a long run of them is cut before the character.
        {"a megabyte of continuation bytes", "ab" + std::string(1 << 20, '\x80'), "a"},
    };
    for (const auto& c : cases) {
        // Compared, not printed: the texts are kilobytes long.
        auto label = Label::create(h.engine.textures, c.text, "TrebuchetMS", 30);
        EXPECT_TRUE(label->string() == c.shown) << c.what << ": " << label->string().size() << " bytes";
        auto changed = Label::create(h.engine.textures, "before", "TrebuchetMS", 30);
        changed->setString(c.text);
        EXPECT_TRUE(changed->string() == c.shown) << c.what << " through setString: " << changed->string().size();
    }
    // A long text measures like its first kMaxCharacters characters.
    auto cut = Label::create(h.engine.textures, repeated("名", 100'000), "TrebuchetMS", 30);
    auto whole = Label::create(h.engine.textures, repeated("名", kMaxCharacters), "TrebuchetMS", 30);
    EXPECT_GT(whole->contentSize().width, 1920);
    EXPECT_EQ(cut->contentSize(), whole->contentSize());
}

TEST(LabelLimits, MegabyteTitlesTakeNoMoreThanTheirCutText) {
    HeadlessEngine h;
    Label::create(h.engine.textures, "warm the font", "TrebuchetMS", 30);
    const std::string title = repeated("电影", 1 << 19); // a megabyte and a half
    std::string report = testing_support::underMemoryBudget(kBudget, [&] {
        std::string failures;
        auto line = Label::create(h.engine.textures, title, "TrebuchetMS", 30);
        if (line->string().size() > 4 * kMaxCharacters || !line->drawsSelf()) failures += "one line; ";
        auto boxed = Label::create(h.engine.textures, title, "TrebuchetMS", 30, Size{800, 100});
        if (boxed->string().size() > 4 * kMaxCharacters || !boxed->drawsSelf()) failures += "wrapped in a box; ";
        return failures;
    });
    EXPECT_EQ(report, "");
}

} // namespace
