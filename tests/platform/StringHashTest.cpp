#include "platform/StringHash.h"

#include <gtest/gtest.h>

namespace {

// Published XXH32 test vectors (seed 0 unless given).
TEST(StringHashTest, MatchesPublishedXxh32Vectors) {
    struct Case {
        const char* text;
        std::uint32_t seed;
        std::uint32_t hash;
    };
    const Case cases[] = {
        {"", 0, 0x02CC5D05u},
        {"a", 0, 0x550D7456u},
        {"abc", 0, 0x32D153FFu},
        // Longer than one 16-byte stripe, so the four-lane path is exercised too.
        {"Nobody inspects the spammish repetition", 0, 0xE2293B2Fu},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::stringHash(c.text, c.seed), c.hash) << '"' << c.text << '"';
}

TEST(StringHashTest, HashTextIsUnsignedDecimal) {
    EXPECT_EQ(platform::hashText(""), "46947589");
    // The top bit is set here: a signed conversion would give a negative number.
    EXPECT_EQ(platform::hashText("Nobody inspects the spammish repetition"), "3794352943");
}

} // namespace
