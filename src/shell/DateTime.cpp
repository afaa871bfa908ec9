#include "shell/DateTime.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"

std::string FormatDateTime(const std::tm& t) {
    static constexpr std::array<const char*, 7> kWeekdays = {"星期日", "星期一", "星期二", "星期三",
                                                            "星期四", "星期五", "星期六"};
    char date[16], time[16];
    // tm_mon counts from 0, so May is 4 and prints as 05. The remainders keep each number short
    // enough for the buffers.
    std::snprintf(date, sizeof date, "%02d.%02d", (t.tm_mon + 1) % 100, t.tm_mday % 100);
    std::snprintf(time, sizeof time, "%02d:%02d", t.tm_hour % 100, t.tm_min % 100);
    // Adding 7 between the remainders brings negative weekdays into range: -1 stays -1, then
    // becomes 6, the last entry.
    const char* weekday = kWeekdays[static_cast<std::size_t>(((t.tm_wday % 7) + 7) % 7)];
    return std::string(date) + "  " + weekday + "  " + time;
}

void DateTime::OnTime() {
    if (engine && m_DateTTF) m_DateTTF->setString(FormatDateTime(engine->clock.localTime()));
}

void DateTime::StopTime() { m_TimeID.cancel(); }

std::shared_ptr<DateTime> CreateDateTime(engine::Engine& engine) {
    auto clock = std::make_shared<DateTime>();
    clock->engine = &engine;
    clock->m_Layer = engine::Layer::create();
    clock->m_Layer->setPosition(0, 0);
    engine::Size win = engine.director.winSize();
    clock->m_DateTTF = engine::Label::create(engine.textures, "", "TrebuchetMS", 40);
    clock->m_DateTTF->setAnchorPoint({1, 1});
    clock->m_DateTTF->setPosition(0.95f * win.width, 0.96f * win.height);
    clock->m_Layer->addChild(clock->m_DateTTF);
    clock->OnTime();
    clock->ScheduleNextMinute();
    return clock;
}

void DateTime::ScheduleNextMinute() {
    // The text shows hours and minutes alone, so the timer falls due as each minute begins
    // and at no other time: an idle portal sleeps between them. Each is reckoned anew from
    // the clock, which a time set meanwhile cannot lead astray for more than one minute.
    const double intoMinute = std::fmod(engine->clock.epochTime(), 60.0);
    const double untilNext = 60.0 - (intoMinute < 0 ? intoMinute + 60.0 : intoMinute);
    // The clock holds its timer and the timer holds the clock weakly: a clock that goes
    // takes its timer with it.
    std::weak_ptr<DateTime> weak = shared_from_this();
    m_TimeID = engine->schedule(
        [weak] {
            if (auto c = weak.lock()) {
                c->OnTime();
                c->ScheduleNextMinute();
            }
        },
        untilNext);
}
