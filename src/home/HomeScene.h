#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Keys.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "home/ClientEntry.h"
#include "home/HomePages.h"
#include "home/Page.h"
#include "shell/DateTime.h"
#include "toolkit/TVMainFrame.h"

class Portal;

// The screen the viewer always returns to: the title bar of page tiles across the top and
// the page that the focused tile names below it. It owns the screen's main frame, swaps
// the page's frames and nodes as the focus moves along the title bar or off a page's edge,
// and hands each event to the page that is showing.
class HomeScene {
public:
    explicit HomeScene(Portal& portal);

    void init();
    static PagePosition Page(int titleID, int frameID, int ctlID) { return {titleID, frameID, ctlID, 0}; }
    engine::ScenePtr create(const nlohmann::json* reply, const PagePosition& page);

    void addClientFrame(const nlohmann::json* reply, int pageId);
    void nextPage(int pageId);
    void setFocus(int frameId, int ctlId);
    void judgeScriptKeyPad(int keyType, int frameId, int ctlId);
    void OnCommand(int keyType, int frameId, int ctlId);
    void OnArrow(int keyType, int frameId, int ctlId);
    void OnEnter(int frameId, int ctlId);
    void OnBack(int frameId, int ctlId);
    void OnKeyPad(engine::Key key);
    void OnCommandForMainFrame(int keyType, int frameId, int ctlId);
    void ShowNextPage(bool flag);
    TVFramePtr createScriptFrame(int frameId);
    void addChaZhao();

    // A widget that takes the keys while its Script frame has the focus.
    using WidgetHandler = std::function<void(int keyType)>;
    struct Widget {
        std::function<void()> begin; // OnArrowBegin
        WidgetHandler handler;
    };
    void setWidget(int frameId, Widget widget) { widgets_[frameId] = std::move(widget); }

    // The scene that is showing, and its parts.
    engine::LayerPtr Layer;
    TVMainFramePtr tvFrame;
    TVFramePtr frame_title;
    std::vector<ClientEntry> clientFram;
    std::string clientName;
    bool ScriptKeyPad = false;
    WidgetHandler ScriptKeyPadResponse;
    int lastFrameID = 1;
    engine::LabelPtr m_FilterTTF;
    engine::SpritePtr m_NextPage;
    std::shared_ptr<::DateTime> DateTime;

    // Stops the clock and replaces the running scene, as everyone who leaves the home scene does.
    void leaveFor(const engine::ScenePtr& scene);

private:
    const HomePageEntry* pageEntry(int pageId) const;
    const HomePageEntry* pageEntryByName(const std::string& name) const;
    void addPage(int pageId, const nlohmann::json* reply, const std::optional<PagePosition>& page);
    void focusPosition(const PagePosition& page);
    void removePage();
    // Logs "HomeScene:<handler> error!!!" for an event without a frame or a control.
    bool refuseMissing(const char* handler, int frameId, int ctlId);
    // In widget mode the widget gets the key; false when no widget has the keys.
    bool passToWidget(int keyType);

    Portal& portal_;
    std::vector<HomePageEntry> pages_;
    std::map<int, Widget> widgets_;
    std::weak_ptr<engine::Scene> scene_;
};
