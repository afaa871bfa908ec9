#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "HeadlessEngine.h"
#include "shell/Definitions.h"
#include "toolkit/TVCtlBase.h"
#include "toolkit/TVFrame.h"
#include "toolkit/TVMainFrame.h"

namespace toolkit_testing {

// One callback call as a test sees it: who sent it and with what.
struct Event {
    std::string from; // "frame <id>", "main", "edge" or "end <id>"
    int key = 0, frame = 0, ctl = 0;
    bool operator==(const Event&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << e.from << "(" << e.key << ", " << e.frame << ", " << e.ctl << ")";
}

using Events = std::vector<Event>;

// Every callback of the frames and main frames under test writes into one list, so that
// tests can check the order of events across them.
struct EventLog {
    Events events;

    KeyCallBack frameCallback(int frameId) {
        return [this, frameId](int k, int f, int c) { events.push_back({"frame " + std::to_string(frameId), k, f, c}); };
    }
    KeyCallBack mainCallback() {
        return [this](int k, int f, int c) { events.push_back({"main", k, f, c}); };
    }
    EndCallBack endCallback(int frameId) {
        return [this, frameId](int f, int c) { events.push_back({"end " + std::to_string(frameId), -1, f, c}); };
    }
    EdgeCallBack edgeCallback() {
        return [this](engine::Key key) { events.push_back({"edge", KeyTypeOf(key).value_or(0), -1, -1}); };
    }
    Events take() { return std::exchange(events, {}); }
};

inline Event FrameEv(int frameId, int key, int ctl) { return {"frame " + std::to_string(frameId), key, frameId, ctl}; }
inline Event MainEv(int key, int frame) { return {"main", key, frame, -1}; }
// The edge callback's report of an arrow (by its key type) that found no frame beyond.
inline Event EdgeEv(int key) { return {"edge", key, -1, -1}; }
inline Event EndEv(int frameId) { return {"end " + std::to_string(frameId), -1, frameId, -1}; }

class ToolkitTest : public ::testing::Test {
protected:
    testing_support::HeadlessEngine headless;
    engine::Engine& engine = headless.engine;
    EventLog log;

    // A control with its own place, as Free frames take them.
    TVCtlBasePtr Tile(int id, int type, int row, int column, int rows = 1, int columns = 1,
                      engine::Vec2 pos = {}, engine::Size size = {100, 100}) {
        auto ctl = CreateTVCtlBase(engine);
        ctl->SetCtlID(id);
        ctl->SetCtlType(type);
        ctl->SetCtlPos(pos);
        ctl->SetCtlSize(size);
        ctl->SetIndexInfo(row, column, rows, columns);
        ctl->UpdateCtl();
        return ctl;
    }

    TVFramePtr Frame(int id, int type = enFrameType_Free) {
        auto frame = CreateTVFrame(engine);
        frame->SetCtlID(id);
        frame->SetCtlType(type);
        frame->SetClickedCallBack(log.frameCallback(id));
        return frame;
    }

    // A grid frame that lays out `count` Film tiles with ids 1..count.
    TVFramePtr Grid(int id, int type, engine::Size size, engine::Size child, int count, int childType = enCtlType_Film) {
        auto frame = Frame(id, type);
        frame->SetCtlSize(size);
        frame->SetChildSize(child);
        frame->SetChildType(childType);
        for (int i = 1; i <= count; ++i) {
            auto ctl = CreateTVCtlBase(engine);
            ctl->SetCtlID(i);
            frame->AddCtl(ctl);
            ctl->UpdateCtl();
        }
        return frame;
    }

    int CurrentId(const TVFrame& frame) const { return frame.GetSelCtl() ? frame.GetSelCtl()->GetCtlID() : 0; }

    // Where a node is drawn on the screen: its content rectangle through its world transform.
    static engine::Rect WorldRect(const engine::Node& node) {
        engine::Size s = node.contentSize();
        return node.nodeToWorldTransform().apply(engine::Rect{0, 0, s.width, s.height});
    }
    static engine::Rect CtlRect(const TVCtlBase& ctl) {
        engine::Size s = ctl.GetCtlSize();
        return ctl.GetLayer()->nodeToWorldTransform().apply(engine::Rect{0, 0, s.width, s.height});
    }
};

} // namespace toolkit_testing
