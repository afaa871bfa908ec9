#pragma once

#include "home/HomeScene_Channel.h"

// The live page: live channels by group, built like the channel list pages but without a
// filter. Every reply it shows is kept as the box's TVList, the list of channels the
// player gets with a live channel.
class HomeScene_ZB : public HomeScene_Channel {
public:
    HomeScene_ZB(Box& box, Request& request, HomeScene& homeScene, Scenes& scenes)
        : HomeScene_Channel(box, request, homeScene, scenes, kLiveFamily) {}

protected:
    void onListReply(const nlohmann::json& reply) override;
};
