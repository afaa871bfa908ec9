#pragma once

#include <string>

namespace platform {

// A player that runs inside the portal and draws on its screen; the bridge hands it the
// plays when no player program is configured. Both calls return at once.
class InProcessPlayer {
public:
    virtual ~InProcessPlayer() = default;
    virtual void playVod(const std::string& playText) = 0;
    virtual void playLive(const std::string& playText, const std::string& listText) = 0;
};

} // namespace platform
