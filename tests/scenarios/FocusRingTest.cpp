#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "catalog/Catalogue.h"
#include "catalog/PictureMaker.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "shell/Definitions.h"
#include "toolkit/TVCtlBase.h"

// The focused tile as a viewer three metres away sees it, on the demo catalogue's own
// posters: the lightest, the darkest and the most saturated of every picture it makes. The
// ring must be a band of near-white that parts itself from the page around it by 3:1 or
// more, and from the poster inside it by 3:1 or more, through a near-black edge where the
// poster is too light for the white. Film tiles (the channel pages, the search) have room
// for a core of 6 pixels and more at 1080p; Free tiles (the recommend page) show only the
// 5 points by which their focus picture reaches beyond the tile, grown by 5 %.

namespace {

struct Colour {
    double r, g, b;
};

double channel(double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Colour c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
double contrast(Colour a, Colour b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Colour colourOf(std::uint32_t rgb) {
    return {static_cast<double>(rgb >> 16 & 0xff), static_cast<double>(rgb >> 8 & 0xff), static_cast<double>(rgb & 0xff)};
}
double saturation(Colour c) {
    const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0 ? (hi - lo) / hi : 0;
}
std::string hex(Colour c) {
    std::ostringstream s;
    s << "(" << c.r << "," << c.g << "," << c.b << ")";
    return s.str();
}

// One picture of the catalogue: the key its colour comes from, and what it shows.
struct DemoPicture {
    std::uint32_t key;
    std::string caption, subtitle;
    Colour main() const { return colourOf(catalog::PictureMaker::colourFor(key)); }
    // The darker band along the bottom of every card.
    Colour band() const { return colourOf((catalog::PictureMaker::colourFor(key) >> 1) & 0x7f7f7f); }
};

// Every title, actor and topic picture of the demo catalogue, keyed as the catalogue keys them.
std::vector<DemoPicture> demoPictures() {
    const catalog::Catalogue catalogue = catalog::Catalogue::generate();
    std::vector<DemoPicture> all;
    for (const auto& t : catalogue.titles()) all.push_back({static_cast<std::uint32_t>(t.id) * 2654435761u, t.name, "电影"});
    for (const auto& a : catalogue.actors()) all.push_back({static_cast<std::uint32_t>(a.id) * 2654435761u, a.name, "演员"});
    for (const auto& t : catalogue.topics())
        all.push_back({(static_cast<std::uint32_t>(t.id) * 2654435761u) ^ 0x5bd1e995u, t.name, "专题"});
    return all;
}

// What a scan across the ring found, from the page inwards.
struct Ring {
    Colour page, tile, core, edge;
    int corePixels = 0, edgePixels = 0;
};

class FocusRing : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::temporaryDir("focus-ring");
        scene = engine::Scene::create("Test");
        auto ground = engine::Sprite::create(h.engine.textures, "Common/MainFrameBK.png");
        ground->setAnchorPoint({0, 0});
        scene->addChild(ground, -1);
        h.engine.director.runWithScene(scene);
        h.tick();
    }

    // A focused tile of `type` at `at`, showing the catalogue's picture as its poster.
    void focusedTile(int type, engine::Vec2 at, engine::Size size, const DemoPicture& picture, int pictureW, int pictureH) {
        const std::string file = dir + "/" + std::to_string(picture.key) + "_" + std::to_string(pictureW) + ".jpg";
        std::ofstream(file, std::ios::binary) << maker.jpeg(pictureW, pictureH, picture.caption, picture.subtitle, picture.key);
        auto tile = CreateTVCtlBase(h.engine);
        tile->SetCtlType(type);
        tile->SetCtlSize(size);
        tile->SetCtlName(picture.caption);
        ASSERT_TRUE(tile->SetPicture(file));
        tile->UpdateCtl();
        tile->SetSelect(true);
        tile->GetLayer()->setPosition(at);
        scene->addChild(tile->GetLayer());
        tiles.push_back(tile);
        h.tick();
    }

    Colour pixel(int x, int y) const { // design point, bottom-left origin
        return colourOf(h.graphics->canvas().pixel(x, 1079 - y));
    }

    // Walks from (x, y), on the page, `steps` pixels in the direction (dx, dy), into the tile:
    // the near-white core is what parts itself from the page by 3:1 and is at least as light
    // as the ring's white; the edge is the near-black between it and the poster.
    Ring scan(int x, int y, int dx, int dy, int steps) const {
        Ring ring;
        ring.page = pixel(x, y);
        ring.tile = pixel(x + dx * (steps - 1), y + dy * (steps - 1));
        Colour coreSum{0, 0, 0}, edgeSum{0, 0, 0};
        for (int i = 0; i < steps; ++i) {
            const Colour c = pixel(x + dx * i, y + dy * i);
            if (luminance(c) >= 0.75 && contrast(c, ring.page) >= 3) {
                ++ring.corePixels;
                coreSum = {coreSum.r + c.r, coreSum.g + c.g, coreSum.b + c.b};
            } else if (ring.corePixels > 0 && luminance(c) <= 0.01) {
                ++ring.edgePixels;
                edgeSum = {edgeSum.r + c.r, edgeSum.g + c.g, edgeSum.b + c.b};
            }
        }
        auto mean = [](Colour sum, int n) { return n ? Colour{sum.r / n, sum.g / n, sum.b / n} : Colour{0, 0, 0}; };
        ring.core = mean(coreSum, ring.corePixels);
        ring.edge = mean(edgeSum, ring.edgePixels);
        return ring;
    }

    testing_support::HeadlessEngine h;
    catalog::PictureMaker maker;
    std::string dir;
    engine::ScenePtr scene;
    std::vector<TVCtlBasePtr> tiles;
};

} // namespace

TEST_F(FocusRing, StandsOutOnTheLightestTheDarkestAndTheMostSaturatedDemoPosters) {
    const auto pictures = demoPictures();
    ASSERT_FALSE(pictures.empty());
    auto most = [&](const std::function<double(const DemoPicture&)>& measure) {
        return *std::max_element(pictures.begin(), pictures.end(),
                                 [&](const DemoPicture& a, const DemoPicture& b) { return measure(a) < measure(b); });
    };
    const DemoPicture lightest = most([](const DemoPicture& p) { return luminance(p.main()); });
    const DemoPicture darkest = most([](const DemoPicture& p) { return -luminance(p.band()); });
    const DemoPicture saturated = most([](const DemoPicture& p) { return saturation(p.main()); });

    struct Case {
        const char* what;
        DemoPicture picture;
        bool band; // the ring meets the card's dark band rather than its colour
    };
    const Case cases[] = {{"lightest", lightest, false}, {"darkest", darkest, true}, {"most saturated", saturated, false}};
    std::ostringstream figures;
    figures << std::fixed << std::setprecision(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tiles.clear();
        for (const auto& child : std::vector<engine::NodePtr>(scene->children()))
            if (child->localZOrder() >= 0) scene->removeChild(child.get());
        // A movies-page poster and a tall recommend tile, each focused, side by side.
        focusedTile(enCtlType_Film, {300, 300}, {266, 400}, c.picture, 240, 300);
        focusedTile(enCtlType_Free, {900, 200}, {420, 560}, c.picture, 420, 560);

        // Film: the ring runs round the poster (0.9 w x 0.75 h at 0.57 h), the tile grown by
        // 5 % from its bottom-left corner. Across its top into the card's colour, or across its
        // left side at the height of the card's band.
        const double k = 1.05;
        const int filmX = 300 + static_cast<int>(0.5 * 266 * k), filmTop = 300 + static_cast<int>(400 * k) - 1;
        const int filmBandY = 300 + static_cast<int>((0.195 + 0.07) * 400 * k);
        const Ring film = c.band ? scan(300 - 2, filmBandY, 1, 0, 34) : scan(filmX, filmTop + 2, 0, -1, 40);
        // Free: the focus picture reaches 5 points beyond the tile, under it.
        const int freeX = 900 + static_cast<int>(0.5 * 420 * k), freeTop = 200 + static_cast<int>(560 * k) - 1;
        const int freeBandY = 200 + static_cast<int>(0.1 * 560 * k);
        const Ring free = c.band ? scan(900 - 10, freeBandY, 1, 0, 24) : scan(freeX, freeTop + 10, 0, -1, 24);

        // Free tiles have 5 pixels in all: the 5 points beyond the tile, grown by 5 %.
        for (const auto& [name, ring, core] : {std::tuple{"Film", film, 6}, std::tuple{"Free", free, 4}}) {
            SCOPED_TRACE(name);
            EXPECT_GE(ring.corePixels, core);
            EXPECT_GE(ring.edgePixels, 1);
            EXPECT_GE(ring.corePixels + ring.edgePixels, 5);
            EXPECT_GE(contrast(ring.core, ring.page), 3.0);
            const double againstTile = std::max(contrast(ring.core, ring.tile), ring.edgePixels ? contrast(ring.edge, ring.tile) : 0);
            EXPECT_GE(againstTile, 3.0);
            figures << c.what << " " << name << ": tile " << hex(ring.tile) << ", page " << hex(ring.page) << "; core "
                    << ring.corePixels << " px " << hex(ring.core) << ", " << contrast(ring.core, ring.page)
                    << ":1 to the page, " << contrast(ring.core, ring.tile) << ":1 to the tile; edge " << ring.edgePixels
                    << " px, " << (ring.edgePixels ? contrast(ring.edge, ring.tile) : 0.0) << ":1 to the tile\n";
        }
    }
    std::cout << figures.str();

    // Between them the white and the dark edge, as measured above, part the ring from every
    // colour the catalogue paints a card or its band in, not only from the three extremes.
    tiles.clear();
    focusedTile(enCtlType_Film, {300, 300}, {266, 400}, lightest, 240, 300);
    const Ring measured = scan(300 + static_cast<int>(0.5 * 266 * 1.05), 300 + static_cast<int>(400 * 1.05) + 1, 0, -1, 40);
    for (const DemoPicture& p : pictures)
        for (const Colour& c : {p.main(), p.band()}) {
            EXPECT_GE(std::max(contrast(measured.core, c), contrast(measured.edge, c)), 3.0) << hex(c);
        }
}
