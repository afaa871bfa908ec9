#pragma once

#include <ctime>
#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Timer.h"

namespace engine {
class Engine;
}

// The clock in the top-right corner of the home scene: month.day, weekday and time,
// refreshed as each minute begins until stopped.
struct DateTime : std::enable_shared_from_this<DateTime> {
    engine::LabelPtr m_DateTTF;
    engine::LayerPtr m_Layer;
    engine::Timer m_TimeID;

    void OnTime();
    void StopTime();
    void ScheduleNextMinute();

    engine::Engine* engine = nullptr;
};

std::shared_ptr<DateTime> CreateDateTime(engine::Engine& engine);

// "05.17  星期五  09:05" for Friday 17 May, 09:05.
std::string FormatDateTime(const std::tm& local);
