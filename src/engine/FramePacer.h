#pragma once

namespace engine {

// When a main loop on the real clock moves its animations on. Every tick moves what glides
// and so repaints it, while the loop wakes for much else besides (a key let go, a present
// finished, a reply come in): were each wake a tick, a glide would be drawn several times
// a frame. While something moves, ticks come once a frame; when nothing does, a tick costs
// no drawing and every wake may have one.
class FramePacer {
public:
    explicit FramePacer(double frameSeconds) : frame_(frameSeconds) {}

    // Whether the loop ticks at `now` (seconds on any steady clock).
    bool due(double now, bool animating) const { return !animating || !ticked_ || now >= last_ + frame_ - kEarly; }
    // A tick was run at `now`, whether for the frame or for a key that had to be answered at once.
    void ticked(double now) {
        last_ = now;
        ticked_ = true;
    }
    // Seconds from `now` until the next tick is due while something moves.
    double untilDue(double now) const;

private:
    // A wake this close to the frame's time is taken as the frame's: sleeping that little
    // longer would only add a round of the loop.
    static constexpr double kEarly = 0.001;
    double frame_;
    double last_ = 0;
    bool ticked_ = false;
};

} // namespace engine
