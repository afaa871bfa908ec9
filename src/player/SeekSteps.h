#pragma once

namespace player {

// How far each press of left or right seeks: 10 s, and further the longer the key is held
// (a held key repeats, a remote's a few times a second, a keyboard's many): 30 s once held
// for 2 s, 60 s after 5 s. A press of the other direction, or one after a pause in the
// repeats, starts again at 10 s.
class SeekSteps {
public:
    static constexpr double kFirst = 10, kHeld = 30, kLong = 60;
    // Repeats come closer together than this while a key is held.
    static constexpr double kRepeatGap = 0.6;

    // Seconds to seek for a press at `now` (seconds on any clock), signed by direction.
    double step(bool forward, double now);

private:
    bool running_ = false;
    bool forward_ = true;
    double since_ = 0, last_ = 0;
};

} // namespace player
