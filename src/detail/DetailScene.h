#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/Forward.h"
#include "engine/Keys.h"
#include "shell/SceneRecords.h"
#include "toolkit/TVFrame.h"
#include "toolkit/TVMainFrame.h"

class Request;
class Scenes;
class VlcPlugin;
class play;
class FittedSprite;

// Made when a title's details arrive: what every viewing record of the title carries.
struct HistoryRecord {
    std::int64_t id = 0;
    std::string name;
    std::string img; // the local poster file when there was one, else the address sent
};

// The detail view of one title, as the movie and the series scenes share it: poster, name,
// release text, score, quality badge, five information lines and the description; a tab row
// (详情, 演员) and an action row (播放, 收藏, 订阅); the keys, the chosen look, favourite and
// subscription, the move onto 演员 and the way back home. Each scene says only how it
// differs (its details address, its state line, its episode count, what 播放 does).
class DetailScene {
public:
    static constexpr int kTabRow = 1;
    static constexpr int kActionRow = 2;

    virtual ~DetailScene() = default;
    DetailScene(const DetailScene&) = delete;
    DetailScene& operator=(const DetailScene&) = delete;

    // A new scene for the title, with its details request out; the caller puts it in place
    // of the running scene. Everything the module showed before is forgotten.
    engine::ScenePtr create(const PagePosition& page, const VideoRecord& video);

    void RequestEnd(const std::optional<nlohmann::json>& reply);
    void OnKeyPad(engine::Key key);
    void OnCommand(int keyType, int frameId, int ctlId);
    void OnArrow(int keyType, int frameId, int ctlId);
    void OnEnter(int frameId, int ctlId);
    void OnBack(int frameId, int ctlId);
    void OnFrameCommand(int keyType, int frameId, int ctlId);
    // The main frame's edges.
    void OnFrameEdge(engine::Key edge);
    // Nothing of these scenes is taken away from the main frame before an arrow.
    bool judgeScriptKeyPad(const std::string& keyName) const;

    // The title record and the action entry of one record type ("history", "favorit",
    // "subscri"), by the title's class, with the scene's episode count.
    void saveRecord(const std::string& type);

    // The name the scene goes by in the UI dump and the log.
    const char* name() const { return kind_.name; }

    PagePosition ParPageTab;
    VideoRecord videoTab;
    int ctlClass = 0;
    std::optional<HistoryRecord> history;
    std::optional<LocalData> localData;
    TVMainFramePtr tvFrame;
    TVFramePtr frameTop;
    TVFramePtr frameBottom;
    bool ScriptKeyPad = false;
    std::function<void(int keyType)> ScriptKeyPadResponse;

    std::shared_ptr<FittedSprite> pShowImg;
    engine::SpritePtr pShowLogo;
    engine::SpritePtr pQuality;
    engine::LabelPtr pTTFtext;
    engine::LabelPtr pTTFUpDate;
    engine::LabelPtr pTTFMinute;
    engine::LabelPtr pTTFState;
    engine::LabelPtr pTTFDirector;
    engine::LabelPtr pTTFActor;
    engine::LabelPtr pTTFArea;
    engine::LabelPtr pTTFType;
    engine::LabelPtr pTTFIntroduction;

protected:
    // What tells the two scenes apart beyond their virtual operations.
    struct Kind {
        const char* name;
        Command command; // of the details request; its picture prefix names the poster file
        const char* detailsPath; // after "/api/android/info/"
        bool logsAddress; // "list-Url" + the details address
        int actorType; // handed to the actor list
    };

    DetailScene(engine::Engine& engine, Request& request, play& records, VlcPlugin& vlcPlugin, Scenes& scenes, Kind kind);

    // The content classes whose details this scene can ask for.
    virtual bool serves(int contentClass) const = 0;
    // Forgets what the scene kept of the previous title.
    virtual void resetState() {}
    // The text after "状态: ".
    virtual std::string stateText(const nlohmann::json& data) const = 0;
    // Reads what the scene keeps beyond the shared fields.
    virtual void readDetails(const nlohmann::json&) {}
    // The episode count the records carry.
    virtual std::int64_t episodeTotal() const { return 1; }
    virtual void OnPlay() = 0;

    // Whether the scene the module shows now is still the one that asked.
    bool stillShowing(const std::weak_ptr<engine::Scene>& asked) const;
    std::weak_ptr<engine::Scene> showing() const { return scene_; }
    // The scene's own log line, "<name>: <what>".
    void note(const std::string& what) const;
    // Puts the chosen look on the focused button of the row an event names.
    void keepChosenLook(int frameId, int ctlId);

    engine::Engine& engine_;
    Request& request_;
    play& play_;
    VlcPlugin& vlcPlugin_;
    Scenes& scenes_;

private:
    void buildScreen(const engine::LayerPtr& layer);
    void showDetails(const nlohmann::json& data);
    void showPoster(const std::string& address, std::int64_t index);
    // Before the details there is nothing to record or to show the actors of.
    bool detailsReady(const char* what) const;
    // Logs "<name>:<handler> error!!!" for an event without a frame or a control.
    bool refuseMissing(const char* handler, int frameId, int ctlId) const;
    bool passToOverlay(int keyType);
    void openActors();

    Kind kind_;
    std::weak_ptr<engine::Scene> scene_;
};
