#include "ControlledPortal.h"

#include "app/Modules.h"

using engine::Key;

namespace {

// A few frames of the real-time loop: what a key changes must be on screen by then.
void aFewFrames(ControlledPortal& box) {
    for (int i = 0; i < 3; ++i) box.portal->runFor(1.0 / 60);
}

} // namespace

// On the real clock, with every reply and picture of the service stalled for a minute, keys
// are answered at once: the pages switch, a detail scene opens and back leaves it while the
// stalled requests are still waiting. A key held up behind a request would come only after
// its deadline, with the failure logged first.
TEST(KeysDuringStalls, AStalledRequestNeverDelaysAKey) {
    ControlledPortal box("");
    auto& portal = *box.portal;
    auto& home = portal.modules().homeScene;
    for (const char* pattern : {"/api/*", "/img/*"}) {
        std::string error;
        auto fault = catalog::parseFault(std::string(pattern) + "=stall:60000", &error);
        ASSERT_TRUE(fault) << error;
        box.server->faults().add(*fault);
    }

    struct Step {
        Key key;
        std::string scene;
        std::string page; // for the home scene
    };
    const std::vector<Step> steps = {
        {Key::Right, "HomeScene", "DianYing"},  {Key::Right, "HomeScene", "DianShiJu"},
        {Key::Down, "HomeScene", "DianShiJu"},  {Key::Up, "HomeScene", "DianShiJu"},
        {Key::Left, "HomeScene", "DianYing"},   {Key::Left, "HomeScene", "TuiJian"},
        {Key::Down, "HomeScene", "TuiJian"},    {Key::Enter, "", ""},
        {Key::Back, "HomeScene", "TuiJian"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(engine::keyName(step.key));
        portal.pressKey(step.key);
        aFewFrames(box);
        if (step.scene.empty()) {
            EXPECT_NE(box.sceneName(), "HomeScene") << "enter on a tile opens its scene";
        } else {
            EXPECT_EQ(box.sceneName(), step.scene);
            if (box.sceneName() == "HomeScene") {
                EXPECT_EQ(home.clientName, step.page);
            }
        }
    }
    EXPECT_GT(portal.http().inFlight(), 0u) << "the stalled requests are still waiting";
    EXPECT_FALSE(portal.engine().log.contains("HTTPRequest failed !!!"));
}
