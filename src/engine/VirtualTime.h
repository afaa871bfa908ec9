#pragma once

namespace engine {

class Engine;
class ManualClock;

// Runs the main loop on a manual clock for `seconds`, a frame at a time, but stepping
// exactly onto any timer that falls due inside a frame, so a 3-second timer fires at
// 3.000 s and not at the first frame after it. `beforeStep` runs before each advance
// (the portal finishes its network requests there). Pictures asked for are decoded
// before each advance too: in virtual time decoding takes no time, as the network takes
// none, so a picture asked for in one frame shows in the next.
template <typename BeforeStep>
void runVirtual(Engine& engine, ManualClock& clock, double seconds, double frame, BeforeStep beforeStep);

} // namespace engine

#include "engine/Engine.h"

namespace engine {

template <typename BeforeStep>
void runVirtual(Engine& engine, ManualClock& clock, double seconds, double frame, BeforeStep beforeStep) {
    const double end = clock.seconds() + seconds;
    if (frame <= 0) frame = 1.0 / 60;
    while (clock.seconds() < end - 5e-7 && !engine.director.isEnded()) {
        // The clock counts whole microseconds: a remainder under half of one would not move it.
        engine.textures.settle();
        beforeStep();
        double now = clock.seconds();
        double step = std::min(frame, end - now);
        double due = engine.scheduler.nextDueAfter(now);
        if (due > 0 && due < now + step) step = due - now;
        clock.advance(step);
        engine.director.tick();
    }
}

} // namespace engine
