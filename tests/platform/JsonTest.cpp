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

TEST(JsonTest, NumbersComeAsNumbersOrDecimalText) {
    struct Case {
        Json value;
        std::optional<double> number;
    } cases[] = {{Json(12), 12}, {Json(5.8), 5.8}, {Json("17"), 17}, {Json("-2.5"), -2.5}, {Json("12集"), {}},
                 {Json(""), {}}, {Json(" 3"), {}}, {Json(nullptr), {}}, {Json(true), {}}, {Json::array({1}), {}}};
    for (const auto& c : cases) EXPECT_EQ(platform::numberOf(c.value), c.number) << c.value.dump();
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

} // namespace
