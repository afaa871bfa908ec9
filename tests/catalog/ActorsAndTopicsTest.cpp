#include "catalog/Catalogue.h"
#include "catalog/PictureMaker.h"
#include "catalog/Replies.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace catalog {
namespace {

// The topics between them hold titles of every class, so that the topic scene opens each
// kind of detail scene, live channels included.
TEST(Catalogue, TopicsTogetherHoldTitlesOfEveryClass) {
    const Catalogue c = Catalogue::generate();
    std::set<ContentClass> classes;
    bool oneHoldsEvery = false;
    for (const Topic& t : c.topics()) {
        std::set<ContentClass> own;
        for (int id : t.items) own.insert(c.title(id)->cls);
        oneHoldsEvery = oneHoldsEvery || own.size() == 5;
        classes.insert(own.begin(), own.end());
    }
    EXPECT_EQ(classes, (std::set<ContentClass>{ContentClass::Movie, ContentClass::Series, ContentClass::Animation,
                                               ContentClass::Variety, ContentClass::Live}));
    EXPECT_TRUE(oneHoldsEvery) << "one topic mixes every class of title";
}

// Topic tiles carry the grade a title's details carry: none for a title without a score.
TEST(TopicReplies, ItemsWithoutAScoreCarryNoGrade) {
    const Catalogue c = Catalogue::generate();
    const Replies replies(c, "http://127.0.0.1:8090");
    int unrated = 0;
    for (const Topic& topic : c.topics()) {
        const nlohmann::json reply = replies.subject(topic);
        for (const auto& item : reply["data"]["VideoItem"]) {
            const Title& t = *c.title(item["VideoID"]);
            EXPECT_EQ(item["VideoGrade"], t.rated ? Replies::gradeText(t) + "分" : "") << t.name;
            unrated += !t.rated;
        }
    }
    EXPECT_GT(unrated, 0) << "some topic holds a live channel";
}

// How many pixels of each row of the picture differ clearly from `rgb` (0xRRGGBB).
std::vector<int> differingPerRow(const std::string& jpeg, uint32_t rgb) {
    SDL_RWops* rw = SDL_RWFromConstMem(jpeg.data(), static_cast<int>(jpeg.size()));
    SDL_Surface* loaded = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!loaded) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    std::vector<int> rows(static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            int far = 0;
            for (int shift : {0, 8, 16})
                far = std::max(far, std::abs(static_cast<int>(line[x] >> shift & 0xff) - static_cast<int>(rgb >> shift & 0xff)));
            rows[static_cast<size_t>(y)] += far > 40;
        }
    }
    SDL_FreeSurface(s);
    return rows;
}

// A topic's backdrop carries its name and blurb in its upper third: the topic scene lays
// its row of titles over the lower half, which stays plain.
TEST(TopicBackdrop, TheCaptionStaysClearOfTheRowOfTitles) {
    PictureMaker maker;
    if (!maker.hasFont()) GTEST_SKIP() << "no font that covers Chinese: the pictures carry no text";
    const uint32_t key = 7;
    const std::string jpeg = maker.backdropJpeg(1920, 1080, "体育直播专题", "精彩赛事一网打尽", key);
    const std::vector<int> rows = differingPerRow(jpeg, PictureMaker::colourFor(key));
    ASSERT_EQ(rows.size(), 1080u) << "not a 1920×1080 JPEG";
    int upper = 0;
    for (int y = 0; y < 360; ++y) upper += rows[static_cast<size_t>(y)];
    EXPECT_GT(upper, 5000) << "the name shows in the upper third";
    // From the top of the row of titles (590 of 1080 from the bottom) down to the band.
    for (int y = 1080 - 600; y < 1080 - 1080 / 5 - 4; ++y) EXPECT_EQ(rows[static_cast<size_t>(y)], 0) << "row " << y;
}

}  // namespace
}  // namespace catalog
