#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "HeadlessEngine.h"
#include "engine/Trace.h"

namespace {

nlohmann::json readTrace(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

} // namespace

// Whatever the texts hold, the closed file is one JSON array of trace events: names and
// arguments escaped, spans with their duration, overlapping spans paired by id, and the
// tracks named; many events (written out in pieces) make no difference.
TEST(Trace, WritesTraceEventJsonThatLoadsWhole) {
    const std::string file = testing_support::temporaryDir(testing_support::currentTestName()) + "/t.json";
    engine::Trace trace;
    ASSERT_TRUE(trace.open(file));
    EXPECT_TRUE(trace.enabled());
    const std::string odd = "a \"quoted\" \\ path\nwith\ttabs \x01 and 电影";
    trace.complete(engine::Trace::Track::Main, odd, "cat", 100, 250, {{"text", odd}, {"n", 7}, {"x", 0.5}});
    trace.async("request", "network", 300, 200, {{"url", "http://h/a?b=\"c\""}, {"bytes", std::size_t{12}}});
    trace.instant(engine::Trace::Track::Keys, "mark", "input");
    for (int i = 0; i < 5000; ++i) trace.complete(engine::Trace::Track::Main, "frame", "paint", i, i + 1, {{"i", i}});
    trace.close();
    EXPECT_FALSE(trace.enabled());
    trace.complete(engine::Trace::Track::Main, "after", "cat", 1, 2); // nothing once closed

    const auto events = readTrace(file);
    ASSERT_TRUE(events.is_array());
    ASSERT_EQ(events.size(), 4u + 1 + 2 + 1 + 5000);
    int named = 0;
    for (const auto& e : events) named += e["name"] == "thread_name";
    EXPECT_EQ(named, 4);
    const auto& span = events[4];
    EXPECT_EQ(span["name"], odd);
    EXPECT_EQ(span["ph"], "X");
    EXPECT_EQ(span["ts"], 100);
    EXPECT_EQ(span["dur"], 150);
    EXPECT_EQ(span["args"]["text"], odd);
    EXPECT_EQ(span["args"]["n"], 7);
    EXPECT_DOUBLE_EQ(span["args"]["x"].get<double>(), 0.5);
    const auto &b = events[5], &e = events[6];
    EXPECT_EQ(b["ph"], "b");
    EXPECT_EQ(e["ph"], "e");
    EXPECT_EQ(b["id"], e["id"]);
    EXPECT_EQ(e["ts"], 300) << "an end before its start is moved onto the start";
    EXPECT_EQ(e["args"]["url"], "http://h/a?b=\"c\"");
    EXPECT_EQ(e["args"]["bytes"], 12);
    EXPECT_EQ(events[7]["ph"], "i");
    EXPECT_EQ(events.back()["args"]["i"], 4999);
}

// Off, the trace writes nothing; a file that cannot be made leaves it off and says why.
TEST(Trace, OffUnlessOpenedAndOffWhenTheFileCannotBeMade) {
    const std::string dir = testing_support::temporaryDir(testing_support::currentTestName());
    engine::Trace trace;
    EXPECT_FALSE(trace.enabled());
    trace.complete(engine::Trace::Track::Main, "frame", "paint", 1, 2);
    trace.close();
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    std::string error;
    EXPECT_FALSE(trace.open(dir + "/no/such/folder/t.json", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(trace.enabled());
}
