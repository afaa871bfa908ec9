#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Forward.h"
#include "engine/Keys.h"
#include "shell/DateTime.h"
#include "shell/SceneRecords.h"
#include "toolkit/PageHost.h"
#include "toolkit/TVMainFrame.h"

class FilterView;
class Request;
class Scenes;

// The screen the viewer always returns to: the title bar of page tiles across the top and
// the page that the focused tile names below it. It owns the screen's main frame, swaps
// the page's frames and nodes as the focus moves along the title bar or off a page's edge,
// and hands each event to the page that is showing.
class HomeScene : public PageHost {
public:
    HomeScene(engine::Engine& engine, Request& request, Scenes& scenes);

    // The pages it can show, with their widgets; the portal sets them once.
    void setPages(std::vector<PageEntry> pages);

    static PagePosition Page(int titleID, int frameID, int ctlID) { return {titleID, frameID, ctlID, 0}; }
    engine::ScenePtr create(const nlohmann::json* reply, const PagePosition& page);

    void addClientFrame(const nlohmann::json* reply, int pageId);
    void nextPage(int pageId);
    void setFocus(int frameId, int ctlId) override;
    void judgeScriptKeyPad(int keyType, int frameId, int ctlId);
    void OnCommand(int keyType, int frameId, int ctlId) override;
    void OnArrow(int keyType, int frameId, int ctlId);
    void OnEnter(int frameId, int ctlId);
    void OnBack(int frameId, int ctlId);
    void OnKeyPad(engine::Key key);
    // The page edges: the main frame reports that the focus can go no further that way.
    void OnCommandForMainFrame(engine::Key edge);
    void ShowNextPage(bool flag);
    TVFramePtr createScriptFrame(int frameId) override;
    void addChaZhao();

    // PageHost
    engine::Layer& GetLayer() override { return *Layer; }
    TVMainFrame& GetMainFrame() override { return *tvFrame; }
    // Stops the clock and replaces the running scene, as everyone who leaves the home scene does.
    void leaveFor(const engine::ScenePtr& scene) override;

    // The scene that is showing, and its parts.
    engine::LayerPtr Layer;
    TVMainFramePtr tvFrame;
    TVFramePtr frame_title;
    std::vector<ClientEntry> clientFram;
    std::string clientName;
    bool ScriptKeyPad = false;
    std::function<void(int keyType)> ScriptKeyPadResponse;
    int lastFrameID = 1;
    engine::LabelPtr m_FilterTTF;
    engine::SpritePtr m_NextPage;
    std::shared_ptr<::DateTime> DateTime;
    // The filter overlay while a channel page has it open.
    std::shared_ptr<::FilterView> FilterView;

private:
    const PageEntry* pageEntry(int pageId) const;
    const PageEntry* pageEntryByName(const std::string& name) const;
    void addPage(int pageId, const nlohmann::json* reply, const std::optional<PagePosition>& page);
    void focusPosition(const PagePosition& page);
    void removePage();
    // Drops an open filter overlay with its placeholder frame, so that no page switch
    // leaves it on screen.
    void dropFilterView();
    // Logs "HomeScene:<handler> error!!!" for an event without a frame or a control.
    bool refuseMissing(const char* handler, int frameId, int ctlId);
    // In widget mode the widget gets the key; false when no widget has the keys.
    bool passToWidget(int keyType);

    engine::Engine& engine_;
    Request& request_;
    Scenes& scenes_;
    std::vector<PageEntry> pages_;
    std::map<int, PageWidget> widgets_;
    std::weak_ptr<engine::Scene> scene_;
};
