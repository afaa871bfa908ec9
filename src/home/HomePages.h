#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "home/ClientEntry.h"
#include "home/Page.h"

class Portal;

// One page that the home scene can show. Adding a page to the portal is its module plus
// one entry in registerHomePages.
struct HomePageEntry {
    int pageId = 0;
    const char* clientName = "";
    // The channel and live pages get the count label as extra content.
    bool countLabel = false;
    // Builds the page and returns its parts in the order the scene keeps them; frames go
    // into the main frame in that order.
    std::function<std::vector<ClientEntry>(const nlohmann::json* reply)> create;
    std::function<void(int keyType, int frameId, int ctlId)> onCommand;
};

std::vector<HomePageEntry> registerHomePages(Portal& portal);
