// A fleet of boxes starting at once against a content service that is down, then back
// with a limited capacity: how hard start-up's retries hit the service and how long until
// every box shows its home scene, under the rule of asking again at every 3-second tick
// and under capped exponential backoff with full jitter.
//
//   stampede_sim [--boxes N] [--capacity REQUESTS_PER_SECOND] [--outage SECONDS] [--spread SECONDS]
//
// Requests are answered at once: while the service is down they fail, afterwards the first
// `capacity` requests of each second succeed and the rest are refused (a 503).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "service/Backoff.h"

namespace {

constexpr double kTick = 3; // the loading scene's hand-over timer
constexpr double kRetryBase = 3;
constexpr double kRetryCap = 60;

struct Settings {
    int boxes = 100000;
    int capacity = 5000;
    double outage = 300;
    double spread = 60; // boxes power on within this many seconds
};

struct Outcome {
    std::int64_t requests = 0;
    std::int64_t peakPerSecond = 0;
    double peakAt = 0;
    std::int64_t peakAfterOutage = 0; // what the service meets as it comes back
    double allHomeAt = 0;
};

enum class Rule { EveryTick, Backoff };

class Service {
public:
    Service(double outage, int capacity) : outage_(outage), capacity_(capacity) {}
    // Takes one request at `t`; true when it is answered with the recommendation.
    bool take(double t) {
        const auto second = static_cast<std::int64_t>(t);
        const std::int64_t seen = ++perSecond_[second];
        return t >= outage_ && seen <= capacity_;
    }
    void report(Outcome& out) const {
        for (const auto& [second, count] : perSecond_) {
            out.requests += count;
            if (static_cast<double>(second) >= outage_) out.peakAfterOutage = std::max(out.peakAfterOutage, count);
            if (count > out.peakPerSecond) {
                out.peakPerSecond = count;
                out.peakAt = static_cast<double>(second);
            }
        }
    }

private:
    double outage_;
    std::int64_t capacity_;
    std::map<std::int64_t, std::int64_t> perSecond_;
};

Outcome simulate(const Settings& settings, Rule rule) {
    std::mt19937_64 random(2026);
    std::uniform_real_distribution<double> powerOn(0, settings.spread);
    struct Box {
        double start;
        service::Backoff backoff;
    };
    std::vector<Box> boxes;
    boxes.reserve(static_cast<std::size_t>(settings.boxes));
    for (int i = 0; i < settings.boxes; ++i)
        boxes.push_back({powerOn(random), service::Backoff(kRetryBase, kRetryCap, random())});

    // (time of the next request, box), earliest first.
    using Event = std::pair<double, int>;
    std::priority_queue<Event, std::vector<Event>, std::greater<>> due;
    for (int i = 0; i < settings.boxes; ++i) due.push({boxes[static_cast<std::size_t>(i)].start, i});

    Service service(settings.outage, settings.capacity);
    Outcome out;
    while (!due.empty()) {
        auto [t, i] = due.top();
        due.pop();
        Box& box = boxes[static_cast<std::size_t>(i)];
        // The hand-over comes at the first 3-second tick after the reply.
        auto nextTick = [&](double after) {
            return box.start + kTick * (std::floor((after - box.start) / kTick + 1e-9) + 1);
        };
        if (service.take(t)) {
            out.allHomeAt = std::max(out.allHomeAt, nextTick(t));
            continue;
        }
        due.push({rule == Rule::EveryTick ? nextTick(t) : t + box.backoff.next(), i});
    }
    service.report(out);
    return out;
}

void print(const char* name, const Outcome& o, const Settings& s) {
    std::printf("%-33s peak %6lld requests/s (at %3.0f s), %6lld/s once the service is back; %8lld requests in all; "
                "every box home %4.0f s after the service is back\n",
                name, static_cast<long long>(o.peakPerSecond), o.peakAt, static_cast<long long>(o.peakAfterOutage),
                static_cast<long long>(o.requests), o.allHomeAt - s.outage);
}

} // namespace

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--boxes") s.boxes = std::atoi(value);
        else if (name == "--capacity") s.capacity = std::atoi(value);
        else if (name == "--outage") s.outage = std::atof(value);
        else if (name == "--spread") s.spread = std::atof(value);
        else {
            std::fprintf(stderr, "stampede_sim: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (s.boxes <= 0 || s.capacity <= 0 || s.outage < 0 || s.spread < 0) {
        std::fprintf(stderr, "stampede_sim: boxes and capacity must be positive, times not negative\n");
        return 2;
    }
    std::printf("%d boxes powered on within %.0f s; service down for %.0f s, then %d requests/s\n", s.boxes,
                s.spread, s.outage, s.capacity);
    print("ask again at every 3 s tick:", simulate(s, Rule::EveryTick), s);
    print("backoff 3 s .. 60 s, full jitter:", simulate(s, Rule::Backoff), s);
    return 0;
}
