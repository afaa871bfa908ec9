/*
 * Pins down the helpers around Json: which texts parseJson() accepts, how numberOf(),
 * wholeNumber() and intMember() read values that come as numbers or as text, and what toJsonText()
 * writes for bytes that are not UTF-8. Input that cannot be read is expected to give an empty
 * optional, not an exception. The tests share no state, and most are tables of input and expected
 * result, so a new case is usually one more row.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

using platform::Json;

namespace {

TEST(JsonTest, ParseGivesNothingForTextThatIsNotOneJsonValue) {
    // Each row fails in its own way: no value at all, a page that is not JSON, brackets left open,
    // more text after a complete value, the wrong kind of quotes.
    const char* invalid[] = {"", "   ", "<html>502 Bad Gateway</html>", R"({"data":[1,2)", R"({"a":1} trailing)",
                             "{'single':'quotes'}"};
    for (const char* text : invalid) EXPECT_FALSE(platform::parseJson(text)) << text;
}

// Repeats open, adds inner once and then repeats close, so nested(2, "[", "]") gives [[1]].
std::string nested(int levels, const std::string& open, const std::string& close, const std::string& inner = "1") {
    std::string text;
    text.reserve(static_cast<std::size_t>(levels) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < levels; ++i) text += open;
    text += inner;
    for (int i = 0; i < levels; ++i) text += close;
    return text;
}

TEST(JsonTest, ParseRefusesNestingBeyondTheLimitAndTextAfterANul) {
    using namespace std::string_literals;
    // Rows at and just past the limit follow the constant. The row with 10 000 brackets inside a
    // string proves something only while the limit is below that number.
    const int limit = platform::kMaxJsonDepth;
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    // The s suffix matters in the NUL rows: it builds a std::string of the full literal, where a
    // plain char pointer would end at the NUL and hide the rest from the parser.
    const Case cases[] = {
        {"objects at the limit", nested(limit, R"({"a":)", "}"), true},
        {"arrays at the limit", nested(limit, "[", "]"), true},
        {"objects one past the limit", nested(limit + 1, R"({"a":)", "}"), false},
        {"arrays one past the limit", nested(limit + 1, "[", "]"), false},
        {"a reply hiding 100 000 levels", R"({"data":[],"x":)" + nested(100'000, R"({"a":)", "}") + "}", false},
        {"100 000 unclosed arrays", std::string(100'000, '['), false},
        {"brackets inside strings do not nest", R"({"t":")" + std::string(10'000, '[') + R"(\"{{"})", true},
        // A string ending in an escaped backslash closes at its quote: the levels after it count.
        {"levels after escaped backslashes", nested(limit + 1, R"(["\\",)", "]"), false},
        {"NUL then garbage after a value", "{\"data\":[1]}\0garbage"s, false},
        {"NUL right after a value", "{\"data\":[1]}\0"s, false},
        {"NUL inside a string", "\"a\0b\""s, false},
    };
    for (const auto& c : cases) {
        auto value = platform::parseJson(c.text);
        EXPECT_EQ(value.has_value(), c.accepted) << c.what;
    }
}

TEST(JsonTest, ParseKeepsStructureAndUnicode) {
    auto value = platform::parseJson(R"( {"data":[{"name":"推荐","id":7}],"total":null} )");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["data"][0]["name"], "推荐");
    EXPECT_EQ((*value)["data"][0]["id"], 7);
    EXPECT_TRUE((*value)["total"].is_null());
    // A bare number is a complete JSON text; the top level need not be an object or array.
    EXPECT_EQ(platform::parseJson("3"), Json(3));
}

// Text counts only when the whole string is a number: "12集" and " 3" give nothing, not 12 and 3. A
// boolean is not read as 0 or 1, nor an array as its single element.
TEST(JsonTest, NumbersComeAsNumbersOrDecimalText) {
    struct Case {
        Json value;
        std::optional<double> number;
    } cases[] = {{Json(12), 12}, {Json(5.8), 5.8}, {Json("17"), 17}, {Json("-2.5"), -2.5}, {Json("12集"), {}},
                 {Json(""), {}}, {Json(" 3"), {}}, {Json(nullptr), {}}, {Json(true), {}}, {Json::array({1}), {}}};
    for (const auto& c : cases) EXPECT_EQ(platform::numberOf(c.value), c.number) << c.value.dump();
}

TEST(JsonTest, EncodingInvalidUtf8DoesNotThrow) {
    // The byte 0xFF occurs nowhere in valid UTF-8, so the value can hold this string but cannot
    // write it out unchanged.
    Json value = {{"name", std::string("ok\xff", 3)}};
    std::string text;
    ASSERT_NO_THROW(text = platform::toJsonText(value));
    auto back = platform::parseJson(text);
    ASSERT_TRUE(back);
    // EF BF BD is U+FFFD, the replacement character, standing in for the one bad byte; the text
    // before it is kept.
    EXPECT_EQ((*back)["name"], "ok\xEF\xBF\xBD");
    EXPECT_EQ(platform::toJsonText(Json{{"a", {1, 2}}}), R"({"a":[1,2]})");
}

TEST(JsonTest, WholeNumbersComeAsNumbersOrDecimalText) {
    const struct {
        Json value;
        std::optional<long long> whole;
    } cases[] = {
        {Json(12), 12},
        {Json(-3), -3},
        {Json(18446744073709551615ull), std::nullopt},
        {Json(7.0), 7},
        {Json(2.5), std::nullopt},
        {Json(1e300), std::nullopt},
        {Json("42"), 42},
        {Json("-1"), -1},
        {Json(""), std::nullopt},
        {Json("12集"), std::nullopt},
        {Json(" 4"), std::nullopt},
        {Json("99999999999999999999"), std::nullopt},
        {Json(true), std::nullopt},
        {Json(nullptr), std::nullopt},
        {Json::array({1}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::wholeNumber(c.value), c.whole) << c.value.dump();

    const Json record = {{"id", "6"}, {"big", 3000000000LL}, {"low", -2147483648LL}, {"name", "甲"}};
    EXPECT_EQ(platform::intMember(record, "id"), 6);
    // Spelled as a subtraction because 2147483648 does not fit an int, so its negation would have
    // a wider type. This is the smallest int and must still be accepted.
    EXPECT_EQ(platform::intMember(record, "low"), -2147483647 - 1);
    EXPECT_EQ(platform::intMember(record, "big"), std::nullopt) << "beyond an int";
    EXPECT_EQ(platform::intMember(record, "name"), std::nullopt);
    EXPECT_EQ(platform::intMember(record, "missing"), std::nullopt);
    EXPECT_EQ(platform::intMember(Json::array({1}), "id"), std::nullopt);
}

} // namespace
