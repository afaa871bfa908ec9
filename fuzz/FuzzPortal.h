#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzService.h"
#include "app/Portal.h"

struct Modules;

namespace fuzzing {

// One fuzz input: the bytes under test, then, after the last NUL byte (which no reply,
// record or script that decodes can hold), an optional digit choosing a variant of the
// target and the remote keys to press, one letter each: u d l r (arrows), e (enter),
// b (back), m (menu). Other letters are ignored, so that mutations stay meaningful.
struct FuzzInput {
    std::string body;
    int variant = 0;
    std::string keys;
    bool keysGiven = false;
};
FuzzInput splitInput(const std::uint8_t* data, std::size_t size);

// A whole portal as the box runs it, headless on virtual time, built once per fuzzing
// process and talking to the fuzz service. Each input starts from the same state: a bare
// scene runs, the store and the user defaults are empty and the service answers from the
// catalogue (reset). Inputs are then handed in through the portal's own roads and requests.
class FuzzPortal {
public:
    static FuzzPortal& get();

    FuzzPortal(const FuzzPortal&) = delete;
    FuzzPortal& operator=(const FuzzPortal&) = delete;

    Portal& portal() { return *portal_; }
    Modules& modules();
    FuzzService& service() { return *service_; }
    const std::string& dataDir() const { return dataDir_; }

    // Forgets the last input (see above). A portal that the last input ended (back twice
    // on the recommend page) is built afresh.
    void reset();
    // Replaces the running scene and lets it take over, its requests answered.
    void show(const std::shared_ptr<engine::Scene>& scene);
    // One frame of the main loop, every request in flight answered first.
    void settle();
    // Presses the keys the letters name (see FuzzInput), at most a few dozen.
    void press(const std::string& keys);
    // Lets what the keys started run out a little, draws a frame and writes the UI dump, as
    // a script's last commands would; then checks that no file went astray (aborts if one did).
    void finish();

    // The catalogue's own reply for an address below the service ("/api/android/...").
    std::string catalogueReply(const std::string& pathAndQuery);

private:
    FuzzPortal();
    void build();
    void checkFiles() const;
    void checkFocus() const;

    std::string dataDir_;
    std::unique_ptr<FuzzService> service_;
    std::unique_ptr<Portal> portal_;
};

} // namespace fuzzing
