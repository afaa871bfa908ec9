#include <gtest/gtest.h>

#include <ctime>

#include "HeadlessEngine.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "shell/DateTime.h"
#include "shell/MyMessageBox.h"

using testing_support::HeadlessEngine;

TEST(MyMessageBox, ShowsAtOnceStaysThenFadesAndLeaves) {
    HeadlessEngine h;
    auto scene = engine::Scene::create("Test");
    h.engine.director.runWithScene(scene);
    auto box = MyMessageBox(h.engine, "无法连接到网络，请确认网络连接是否正常");
    scene->addChild(box, kNoticeZOrder);
    EXPECT_EQ(box->contentSize(), (engine::Size{800, 400}));
    EXPECT_EQ(box->position(), (engine::Vec2{960, 540}));
    ASSERT_EQ(box->children().size(), 1u);
    auto* label = dynamic_cast<engine::Label*>(box->children()[0].get());
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->position().x, 403.2f);
    EXPECT_FLOAT_EQ(label->position().y, 199.8f);
    EXPECT_EQ(label->contentSize(), (engine::Size{700, 200}));

    h.run(0.1);
    EXPECT_EQ(box->displayedOpacity(), 255);
    EXPECT_EQ(label->displayedOpacity(), 255);
    h.run(1.7); // 1.8 s: still fully shown
    EXPECT_EQ(box->displayedOpacity(), 255);
    h.run(0.7); // half-way through the fade
    EXPECT_NEAR(box->opacity(), 255 / 2, 8);
    // The text fades in step with its box, not twice as fast.
    EXPECT_EQ(label->displayedOpacity(), box->displayedOpacity());
    h.run(0.65); // 3.15 s: gone, and out of the scene
    EXPECT_EQ(box->opacity(), 0);
    EXPECT_EQ(box->parent(), nullptr);
}

// One line or two, the text sits in the middle of the box, inside its 700 x 200 area.
TEST(MyMessageBox, TextSitsInTheMiddleOfTheBox) {
    HeadlessEngine h;
    float oneLineHeight = 0;
    for (const char* text : {"再按一次退出程序", "无法连接到网络，请确认网络连接是否正常"}) {
        SCOPED_TRACE(text);
        auto box = MyMessageBox(h.engine, text);
        ASSERT_EQ(box->children().size(), 1u);
        auto* label = dynamic_cast<engine::Label*>(box->children()[0].get());
        ASSERT_NE(label, nullptr);
        engine::Rect drawn = label->textRect();
        ASSERT_GT(drawn.h, 0) << "a font must be found";
        if (oneLineHeight == 0)
            oneLineHeight = drawn.h;
        else
            EXPECT_NEAR(drawn.h, 2 * oneLineHeight, 0.25f * oneLineHeight) << "two lines";
        // In the box's coordinates: the label's area is centred on (403.2, 199.8).
        const float bottom = label->position().y - 100 + drawn.y;
        EXPECT_NEAR(bottom + drawn.h / 2, 200, 1.5f);
        EXPECT_GE(drawn.y, 0);
        EXPECT_LE(drawn.y + drawn.h, 200);
        EXPECT_LE(drawn.w, 700);
    }
}

TEST(MyMessageBox, TwoNoticesAreIndependentAndTheLaterIsOnTop) {
    HeadlessEngine h;
    auto scene = engine::Scene::create("Test");
    h.engine.director.runWithScene(scene);
    ShowMessageBox(h.engine, "再按一次退出程序");
    h.run(1.0);
    ShowMessageBox(h.engine, "再按一次退出程序");
    ASSERT_EQ(scene->children().size(), 2u);
    auto first = scene->children()[0], second = scene->children()[1];
    h.run(2.3); // the first has gone, the second is still fading
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(second->parent(), scene.get());
    h.run(1.0);
    EXPECT_TRUE(scene->children().empty());
}

TEST(DateTime, FormatsMonthDayWeekdayAndTime) {
    struct Case {
        int year, month, day, hour, minute;
        const char* text;
    } cases[] = {
        {2024, 5, 17, 9, 5, "05.17  星期五  09:05"},
        {2024, 12, 1, 23, 59, "12.01  星期日  23:59"},
        {2025, 1, 4, 0, 0, "01.04  星期六  00:00"},
    };
    for (const auto& c : cases) {
        std::tm t{};
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        std::time_t when = timegm(&t);
        std::tm norm{};
        gmtime_r(&when, &norm);
        EXPECT_EQ(FormatDateTime(norm), c.text);
    }
}

TEST(DateTime, ShowsTheNewMinuteWithinASecondAndStopsTwiceHarmlessly) {
    HeadlessEngine h;
    h.clock.setEpochStart(1715936700 + 58); // Friday 17 May 2024, 09:05:58 UTC
    auto clock = CreateDateTime(h.engine);
    EXPECT_EQ(clock->m_DateTTF->string(), "05.17  星期五  09:05");
    EXPECT_EQ(clock->m_DateTTF->anchorPoint(), (engine::Vec2{1, 1}));
    EXPECT_FLOAT_EQ(clock->m_DateTTF->position().x, 1824);
    EXPECT_FLOAT_EQ(clock->m_DateTTF->position().y, 1036.8f);
    EXPECT_TRUE(clock->m_TimeID.active());
    h.run(2.0);
    EXPECT_EQ(clock->m_DateTTF->string(), "05.17  星期五  09:06");
    clock->StopTime();
    EXPECT_FALSE(clock->m_TimeID.active());
    clock->StopTime();
    h.run(60);
    EXPECT_EQ(clock->m_DateTTF->string(), "05.17  星期五  09:06");
    EXPECT_EQ(h.engine.scheduler.count(), 0u);
}

TEST(DateTime, AClockThatGoesStopsItsTimer) {
    HeadlessEngine h;
    auto clock = CreateDateTime(h.engine);
    EXPECT_EQ(h.engine.scheduler.count(), 1u);
    clock.reset();
    EXPECT_EQ(h.engine.scheduler.count(), 0u);
}

// A request of a scene that has not taken over yet fails: the notice is shown on that
// scene, not on the one on its way out, which would take it along unseen.
TEST(MyMessageBox, ANoticeGoesToTheSceneAboutToTakeOver) {
    HeadlessEngine h;
    auto leaving = engine::Scene::create("Leaving");
    h.engine.director.runWithScene(leaving);
    h.run(0.05);
    auto coming = engine::Scene::create("Coming");
    h.engine.director.replaceScene(coming);
    ShowMessageBox(h.engine, "无法连接到网络，请确认网络连接是否正常");
    h.run(0.05);
    EXPECT_EQ(h.engine.director.runningScene(), coming);
    EXPECT_EQ(coming->children().size(), 1u);
    EXPECT_TRUE(leaving->children().empty());
}
