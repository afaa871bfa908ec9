#pragma once

#include <functional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Forward.h"
#include "toolkit/ScriptTVFrame.h"
#include "toolkit/TVFrame.h"

class TVMainFrame;

// One part of the page that is showing: a frame of the main frame, or a placeholder that
// wraps a plain node the page added to the screen's layer.
struct ClientEntry {
    TVFramePtr frame;
    ScriptTVFramePtr placeholder;

    int GetCtlID() const { return frame ? frame->GetCtlID() : placeholder ? placeholder->GetCtlID() : NULL_ID; }
};

// A widget that is not a grid (a category list, a settings list): it takes the keys while
// the Script frame `frameId` has the focus.
struct PageWidget {
    int frameId = 0;
    std::function<void()> begin; // the frame has just gained the focus
    std::function<void(int keyType)> handler;
};

// One page that a screen with a title bar can show, as its module offers it. Adding a page
// is its module, one member of the portal and its entry in the portal's page table.
struct PageEntry {
    int pageId = 0;
    const char* clientName = "";
    // The channel and live pages get the count label as extra content.
    bool countLabel = false;
    // Builds the page and returns its parts in the order the screen keeps them; frames go
    // into the main frame in that order. `reply` is the recommendation data for the
    // recommend page, null for the others.
    std::function<std::vector<ClientEntry>(const nlohmann::json* reply)> create;
    std::function<void(int keyType, int frameId, int ctlId)> onCommand;
    std::vector<PageWidget> widgets;
    // The screen has switched to another page: this one lets go of what it built, so
    // that its pictures do not stay in memory behind the next page. Optional.
    std::function<void()> leave;
};

// What a page needs of the screen that shows it. Pages that live in another library than
// the home scene (the personal and settings pages) reach it only through this.
class PageHost {
public:
    virtual ~PageHost() = default;

    // The layer pages add their pictures and labels to.
    virtual engine::Layer& GetLayer() = 0;
    virtual TVMainFrame& GetMainFrame() = 0;
    // The click callback of every frame of the screen; pages give it to their frames.
    virtual void OnCommand(int keyType, int frameId, int ctlId) = 0;
    // Ends the widget mode and puts the focus on that frame and control.
    virtual void setFocus(int frameId, int ctlId) = 0;
    // A new frame of type Script with that id, for a widget.
    virtual TVFramePtr createScriptFrame(int frameId) = 0;
    // Stops the clock and replaces the running scene: how a page leaves the screen.
    virtual void leaveFor(const engine::ScenePtr& scene) = 0;
};
