#include "catalog/RecommendLayout.h"

namespace catalog {

const std::vector<RecommendSlot>& recommendSlots() {
    // Two rows of six columns; a tall poster at each side, a wide topic banner on top.
    static const std::vector<RecommendSlot> slots = {
        {60, 50, 420, 800, 1, 1, 2, 1, ContentClass::Movie, true},
        {500, 460, 560, 390, 1, 2, 1, 2, ContentClass::Topic, false},
        {500, 50, 270, 390, 2, 2, 1, 1, ContentClass::Series, true},
        {790, 50, 270, 390, 2, 3, 1, 1, ContentClass::Animation, false},
        {1080, 460, 270, 390, 1, 4, 1, 1, ContentClass::Variety, false},
        {1080, 50, 270, 390, 2, 4, 1, 1, ContentClass::Movie, false},
        {1370, 50, 270, 800, 1, 5, 2, 1, ContentClass::Live, false},
        {1660, 460, 200, 390, 1, 6, 1, 1, ContentClass::Series, false},
        {1660, 50, 200, 390, 2, 6, 1, 1, ContentClass::Topic, false},
    };
    return slots;
}

}  // namespace catalog
