#pragma once

#include <string>

#include "home/HomeScene_Channel.h"
#include "service/LiveList.h"

// The live page: live channels by group, built like the channel list pages but without a
// filter. Every reply it shows is kept as its TVList, the list of channels the player gets
// with a live channel.
class HomeScene_ZB : public HomeScene_Channel, public LiveList {
public:
    HomeScene_ZB(engine::Engine& engine, Request& request, HomeScene& homeScene, Scenes& scenes)
        : HomeScene_Channel(engine, request, homeScene, scenes, kLiveFamily) {}

    const std::string& TVList() const override { return m_szTVList; }
    // For a portal that starts over (or a test) with a list of its own.
    void SetTVList(std::string list) { m_szTVList = std::move(list); }

protected:
    void onListReply(const nlohmann::json& reply) override;

private:
    std::string m_szTVList;
};
