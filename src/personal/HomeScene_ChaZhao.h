#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Forward.h"
#include "engine/Keys.h"
#include "engine/Timer.h"
#include "service/Query.h"
#include "toolkit/EmptyNote.h"
#include "toolkit/TVFrame.h"
#include "toolkit/TVMainFrame.h"

class Request;
class Scenes;
class classify_find;
class search;

// The search scene: titles found by the initial letters of their names. The keypad on the
// left builds the text, the category box in the top right shows how many results each
// kind has and narrows them to one kind, and the grid below it shows the results, a
// slice at a time as the viewer moves down. Enter on a result opens its detail scene;
// back returns to the home scene.
class HomeScene_ChaZhao {
public:
    // The frames of the scene's main frame.
    static constexpr int kKeyPadFrame = 1;
    static constexpr int kClassifyFrame = 2;
    static constexpr int kCenterFrame = 3;
    static constexpr const char* kLayerId = "HomeScene_ChaZhao";
    // The grid's place says so when a search has found nothing.
    static constexpr const char* kNothingFound = "没有找到相关内容";

    HomeScene_ChaZhao(engine::Engine& engine, Request& request, Scenes& scenes, search& keypad, classify_find& classify)
        : engine_(engine), request_(request), scenes_(scenes), keypad_(keypad), classify_(classify) {}

    // Builds the scene afresh: no text, no results, no counts, the keypad focused.
    engine::ScenePtr create();

    void OnKeyPad(engine::Key key);
    void OnCommand(int keyType, int frameId, int ctlId);
    // The keypad starts a search: its text and category number.
    void SearchResult(const std::string& text, int category);
    // Asks for the results of the search shown from `index` on; the reply goes to FilmShow
    // only while it still belongs to that search and to the grid as it stands.
    void RequestFilms(int index);
    void FilmShow(const service::Reply& reply);
    // The category box reports a chosen row, 1 to 6.
    void OnClassify(int row);
    void GoClass();
    void GoFind();
    void GoCenter();
    void OnEndCommand(int frameId, int ctlId);

    const TVFramePtr& GetCenterFrame() const { return frameCenter; }

    std::string m_szExplore;
    std::string m_szClassID;
    TVMainFramePtr tvFrame;
    TVFramePtr frameCenter;
    EmptyNote m_NothingFound;
    engine::LayerPtr pClassify;
    bool ScriptKeyPad = true;
    std::function<void(int keyType)> ScriptKeyPadResponse;
    int lastFrameID = 1;

private:
    void judgeScriptKeyPad(int keyType, int frameId, int ctlId);
    void OnArrow(int keyType, int frameId, int ctlId);
    void OnEnter(int frameId, int ctlId);
    void OnBack(int frameId, int ctlId);
    // Logs "HomeScene_ChaZhao:<handler> error!!!" for an event without a frame or control.
    bool refuseMissing(const char* handler, int frameId, int ctlId);
    bool passToWidget(int keyType);
    void HandKeysToKeyPad();
    std::string SearchAddress(int index) const;
    // The scene built last, while it is the one showing.
    bool showing(const engine::ScenePtr& scene) const;

    engine::Engine& engine_;
    Request& request_;
    Scenes& scenes_;
    search& keypad_;
    classify_find& classify_;
    std::weak_ptr<engine::Scene> scene_;
    // Counts the searches started, so that a reply can tell whether it answers the latest.
    unsigned m_nSearch = 0;
    // True while the scene itself steps the grid down after a slice: that step must not
    // count as the viewer asking for the next one.
    bool m_bStepping = false;
    // The next slice, asked for just after the key that reached the grid's end.
    engine::Timer m_NextSlice;
};
