#include "toolkit/UiDump.h"

#include <deque>

#include "engine/SceneDump.h"
#include "toolkit/TVMainFrame.h"

namespace {

// A missing control gives JSON null, so the key stays in the record and a reader can tell "none"
// from an id.
nlohmann::json idOrNull(const TVCtlBasePtr& ctl) { return ctl ? nlohmann::json(ctl->GetCtlID()) : nlohmann::json(); }

// The control's box starts at its layer's own origin, and the layer's world transform moves and
// scales it: a 200 by 100 control under a scale of 0.5 gives w 100 and h 50. The layer must exist.
nlohmann::json screenRect(const TVCtlBase& ctl) {
    engine::Size s = ctl.GetCtlSize();
    engine::Rect r = ctl.GetLayer()->nodeToWorldTransform().apply(engine::Rect{0, 0, s.width, s.height});
    return {r.x, r.y, r.w, r.h};
}

nlohmann::json dumpControl(const TVCtlBase& ctl) {
    auto grid = ctl.GetIndexInfo();
    return {{"id", ctl.GetCtlID()},
            {"type", ctl.GetCtlType()},
            {"class", ctl.GetCtlClass()},
            {"name", ctl.GetCtlName()},
            {"title", ctl.GetCtlTitle()},
            {"grid", {grid.CroIndex, grid.VerIndex, grid.CroSpace, grid.VerSpace}},
            {"rect", screenRect(ctl)},
            {"focused", ctl.GetSelect()},
            {"chosen", ctl.GetCheck()}};
}

nlohmann::json dumpFrame(const TVFrame& frame) {
    nlohmann::json controls = nlohmann::json::array();
    for (const auto& ctl : frame.GetChildList()) controls.push_back(dumpControl(*ctl));
    return {{"id", frame.GetCtlID()},
            {"type", frame.GetCtlType()},
            {"focused", frame.GetSelect()},
            {"current", idOrNull(frame.GetSelCtl())},
            {"chosen", idOrNull(frame.GetCheckCtl())},
            // A long list has controls only near the screen: how many items it holds, how
            // many have controls, and where in the list the current one stands (from 1).
            {"items", frame.GetCtlCount()},
            {"made", frame.GetChildList().size()},
            {"currentIndex", frame.GetSelIndex() > 0 ? nlohmann::json(frame.GetSelIndex()) : nlohmann::json()},
            {"controls", std::move(controls)}};
}

nlohmann::json dumpMainFrame(const TVMainFrame& main) {
    nlohmann::json frames = nlohmann::json::array();
    for (const auto& frame : main.GetFrameList()) frames.push_back(dumpFrame(*frame));
    auto current = main.GetSelFrame();
    return {{"current", current ? nlohmann::json(current->GetCtlID()) : nlohmann::json()},
            {"frames", std::move(frames)}};
}

} // namespace

nlohmann::json dumpMainFrames(const engine::Scene& scene) {
    nlohmann::json out = nlohmann::json::array();
    // Breadth first: the scene's own main frame lies nearer the top than any main frame of a
    // widget inside it, and among equals the one added first comes first.
    std::deque<const engine::Node*> queue{&scene};
    while (!queue.empty()) {
        const engine::Node* node = queue.front();
        queue.pop_front();
        if (auto* layer = dynamic_cast<const MainFrameLayer*>(node))
            if (auto main = layer->mainFrame()) out.push_back(dumpMainFrame(*main));
        // Children are queued whether or not the node matched, so main frames nested inside
        // another one are found too.
        for (const auto& child : node->children()) queue.push_back(child.get());
    }
    return out;
}

nlohmann::json dumpUi(const engine::Scene* scene, const engine::Node* above) {
    return engine::dumpScene(scene, dumpMainFrames, above);
}
