#include "platform/Json.h"

#include <gtest/gtest.h>

using platform::Json;

namespace {

TEST(JsonTest, ParseGivesNothingForTextThatIsNotOneJsonValue) {
    const char* invalid[] = {"", "   ", "<html>502 Bad Gateway</html>", R"({"data":[1,2)", R"({"a":1} trailing)",
                             "{'single':'quotes'}"};
    for (const char* text : invalid) EXPECT_FALSE(platform::parseJson(text)) << text;
}

TEST(JsonTest, ParseKeepsStructureAndUnicode) {
    auto value = platform::parseJson(R"( {"data":[{"name":"推荐","id":7}],"total":null} )");
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["data"][0]["name"], "推荐");
    EXPECT_EQ((*value)["data"][0]["id"], 7);
    EXPECT_TRUE((*value)["total"].is_null());
    EXPECT_EQ(platform::parseJson("3"), Json(3));
}

TEST(JsonTest, EncodingInvalidUtf8DoesNotThrow) {
    Json value = {{"name", std::string("ok\xff", 3)}};
    std::string text;
    ASSERT_NO_THROW(text = platform::toJsonText(value));
    auto back = platform::parseJson(text);
    ASSERT_TRUE(back);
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
    EXPECT_EQ(platform::intMember(record, "low"), -2147483647 - 1);
    EXPECT_EQ(platform::intMember(record, "big"), std::nullopt) << "beyond an int";
    EXPECT_EQ(platform::intMember(record, "name"), std::nullopt);
    EXPECT_EQ(platform::intMember(record, "missing"), std::nullopt);
    EXPECT_EQ(platform::intMember(Json::array({1}), "id"), std::nullopt);
}

} // namespace
