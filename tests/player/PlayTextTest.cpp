#include <gtest/gtest.h>

#include "player/PlayText.h"

using player::Channel;
using player::PlayItem;
using player::readChannels;
using player::readPlayText;

// What the built-in player takes from a play reply: the reply's own address when it is a
// web address, else the first one in the text as an external player gets it; the title,
// else the name; the title and the episode, which key the resume position.
TEST(PlayText, TheReplyGivesTheAddressTitleAndEpisode) {
    struct Case {
        const char* text;
        std::string address, title;
        std::string resumeKey;
    } cases[] = {
        {R"({"data":{"id":10045,"index":2,"name":"明月","title":"明月 第2集","url":"http://s/m/2.avi"}})",
         "http://s/m/2.avi", "明月 第2集", "10045:2"},
        {R"({"data":{"id":"7","name":"新闻","url":"https://s/live.m3u8"}})", "https://s/live.m3u8", "新闻", "7:1"},
        // A url that is no web address is not opened: the first web address in the text is.
        {R"({"data":{"url":"file:///etc/passwd","alt":"http://s/a.mp4"}})", "http://s/a.mp4", "", "http://s/a.mp4"},
        {R"({"data":{"id":1.5,"index":"x","url":"http://s/b.mp4 "}})", "http://s/b.mp4", "", "http://s/b.mp4"},
        {"not json, but http://s/c.mp4 in it", "http://s/c.mp4", "", "http://s/c.mp4"},
        {R"({"data":[1,2]})", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const PlayItem item = readPlayText(c.text);
        EXPECT_EQ(item.address, c.address);
        EXPECT_EQ(item.title, c.title);
        EXPECT_EQ(item.resumeKey(), c.resumeKey);
    }
}

// The live list's channels in order, each with a whole VideoID; anything else is passed by.
TEST(PlayText, TheLiveListGivesItsChannelsInOrder) {
    const auto channels = readChannels(R"({"errorcode":0,"total":4,"data":[
        {"VideoID":50001,"VideoName":"新闻频道","VideoImg":"http://s/1.jpg"},
        {"VideoID":"50002","VideoName":"体育频道"},
        {"VideoName":"no id"}, 7, {"VideoID":2.5},
        {"VideoID":50003}]})");
    ASSERT_EQ(channels.size(), 3u);
    EXPECT_EQ(channels[0].id, 50001);
    EXPECT_EQ(channels[0].name, "新闻频道");
    EXPECT_EQ(channels[0].picture, "http://s/1.jpg");
    EXPECT_EQ(channels[1].id, 50002);
    EXPECT_EQ(channels[2].name, "");
    for (const char* text : {"", "[]", R"({"data":{}})", "{"}) EXPECT_TRUE(readChannels(text).empty()) << text;
}
