#pragma once

#include "catalog/Model.h"

#include <vector>

namespace catalog {

// One tile of the recommendation page: where it stands on the 1920×1080 page (bottom-left
// corner, y upwards, clear of the title bar at y 890) and which cells of the focus grid it
// covers.
struct RecommendSlot {
    int left, top, width, height;
    int croIndex, verIndex, croSpace, verSpace;
    ContentClass cls;
    bool preferNew;  // take the hottest title with the "new" badge when there is one
};

const std::vector<RecommendSlot>& recommendSlots();

constexpr int kCtlTypeFree = 3;  // a picture tile with placeholder and focus frame
constexpr int kCtlKindNone = 0, kCtlKindTopic = 1, kCtlKindNew = 2;

}  // namespace catalog
