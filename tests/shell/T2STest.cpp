/*
 * Pins the text T2S makes of JSON: scalars as JSON writes them, containers as brace blocks with a
 * comma and a newline after each entry, and the replies for an absent value and for a null inside
 * one.
 */
#include <gtest/gtest.h>

#include "shell/T2S.h"

using nlohmann::json;

TEST(T2S, DumpsEachKindOfValue) {
    struct Case {
        json value;
        std::string text;
    } cases[] = {
        {json(42), "42"},
        {json(-7), "-7"},
        {json(2.5), "2.5"},
        {json(true), "true"},
        {json("say \"hi\"\\\n"), "\"say \\\"hi\\\"\\\\\\\n\""},
        {json::object(), "{\n}"},
        {json::array({1, 2}), "{\n1,\n2,\n}"},
        {json{{"x", "a"}}, "{\nx=\"a\",\n}"},
        {json{{"data", json::array({json{{"id", 3}}})}}, "{\ndata={\n{\nid=3,\n},\n},\n}"},
    };
    // The fallback equals none of the expected texts, so an empty result fails as a readable
    // mismatch.
    for (const auto& c : cases) EXPECT_EQ(T2S(c.value).value_or("<nothing>"), c.text) << c.value.dump();
}

TEST(T2S, AbsentGivesNothingAndNullInsideAReplyGivesTheErrorText) {
    EXPECT_FALSE(T2S(std::optional<json>{}).has_value());
    EXPECT_FALSE(T2S(static_cast<const json*>(nullptr)).has_value());
    json reply = json::parse(R"({"data":{"name":"甲","remark":null}})");
    EXPECT_EQ(T2S(reply).value_or(""), "can not serialize a null type.");
}
