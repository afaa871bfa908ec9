#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RecommendFixture.h"
#include "catalog/Catalogue.h"
#include "catalog/ChannelRules.h"
#include "catalog/ListQuery.h"
#include "engine/Label.h"
#include "home/FilterView.h"
#include "service/ResponseCache.h"
#include "shell/Definitions.h"

// What the channel page tests ask of a home box.
namespace channel_test {

inline const catalog::Catalogue& catalogue() {
    static const catalog::Catalogue c = catalog::Catalogue::generate();
    return c;
}

// The ids the demo catalogue lists for a channel and a request, in order.
inline std::vector<int> listedIds(catalog::ContentClass cls, const catalog::ListRequest& request) {
    std::vector<int> ids;
    for (const auto* t : catalog::listTitles(catalogue(), catalog::rulesFor(cls), request)) ids.push_back(t->id);
    return ids;
}

inline catalog::ListRequest menuList(const std::string& category) {
    catalog::ListRequest r;
    r.classify = category;
    return r;
}

inline std::vector<int> idsOf(const nlohmann::json& frame) {
    std::vector<int> ids;
    if (frame.is_object())
        for (const auto& c : frame["controls"]) ids.push_back(c["id"].get<int>());
    return ids;
}

inline std::vector<int> firstOf(const std::vector<int>& ids, std::size_t n) {
    return {ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(std::min(n, ids.size()))};
}

inline std::string countLabel(const HomeBox& h) {
    return h.homeScene.m_FilterTTF ? h.homeScene.m_FilterTTF->string() : std::string("(no label)");
}

// The home scene showing a page, with the focus on its title tile (the live page has
// none: the focus stays on the first one), its first slice and posters in.
inline void showPage(HomeBox& h, int pageId) {
    if (!h.store.isOpen()) {
        h.openStorage();
        h.services.load();
    }
    showHome(h, recommendRow({enCtlClass_DY}), HomeScene::Page(pageId, FRAME_TITLE_ID, pageId));
    h.runUntilIdle();
}

// From the title bar into the page's grid: down to the menu, right to the grid.
inline void focusGrid(HomeBox& h) {
    h.press(engine::Key::Down);
    h.press(engine::Key::Right);
}

// The list addresses the page logged before its requests, in order (the movies page
// logs none).
inline std::vector<std::string> loggedRequests(const HomeBox& h, const std::string& listPath) {
    std::vector<std::string> lines;
    for (const auto& line : h.log())
        if (line.rfind(h.serviceUrl + listPath, 0) == 0) lines.push_back(line.substr(h.serviceUrl.size()));
    return lines;
}

// The reply the response cache holds for an address, or null.
inline nlohmann::json cachedReply(HomeBox& h, const std::string& address) {
    auto body = service::freshBody(h.store.get(service::cacheKey(address)), h.engine.clock.epochSeconds());
    return body ? nlohmann::json::parse(*body) : nlohmann::json();
}

} // namespace channel_test
