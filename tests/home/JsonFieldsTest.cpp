#include <gtest/gtest.h>

#include "home/JsonFields.h"

// Reply members of the wrong kind or out of range give the fallback, never a wrapped value.
TEST(JsonFields, NumbersOfAnyKindOrRangeReadSafely) {
    auto record = nlohmann::json::parse(R"({"n": 7, "text": "12", "neg": -3, "float": 2.9, "huge": 18446744073709551615,
        "big": 4294967296, "bad": "12x", "list": [1], "name": "推荐", "id": 42})");
    struct Case {
        const char* key;
        int expected;
    } ints[] = {{"n", 7}, {"text", 12}, {"neg", -3}, {"float", 2}, {"huge", -1}, {"big", -1},
                {"bad", -1}, {"list", -1}, {"missing", -1}};
    for (const auto& c : ints) EXPECT_EQ(jsonInt(record, c.key, -1), c.expected) << c.key;
    EXPECT_FLOAT_EQ(jsonFloat(record, "text"), 12);
    EXPECT_FLOAT_EQ(jsonFloat(record, "huge"), 1e6f); // clamped to beyond any screen
    EXPECT_FLOAT_EQ(jsonFloat(record, "bad", 5), 5);
    EXPECT_EQ(jsonText(record, "name"), "推荐");
    EXPECT_EQ(jsonText(record, "id"), "42");
    EXPECT_EQ(jsonText(record, "list"), "");
    EXPECT_EQ(jsonInt(nlohmann::json::array({1}), "n", -1), -1);
}
