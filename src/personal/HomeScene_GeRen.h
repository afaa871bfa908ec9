#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Forward.h"
#include "personal/classify.h"
#include "toolkit/EmptyNote.h"
#include "toolkit/PageHost.h"
#include "toolkit/ScriptTVFrame.h"
#include "toolkit/TVFrame.h"

class ProfilePicture;
class Request;
class Scenes;
class play;

// The personal page: what the viewer played, favourited and subscribed on this box,
// newest first, ten at a time, as poster tiles that open the title's detail scene. Three
// buttons on the left choose the list, the category list at the top right counts and
// filters it by kind, and the profile picture carries the viewer's name and a badge when
// a saved series has changed its number of episodes.
class HomeScene_GeRen {
public:
    static constexpr int kBatch = 10;
    // How many of each list's newest entries the new-episode check looks at.
    static constexpr int kCheckedEntries = 100;
    // The grid's place says so when the list shown has no entry.
    static constexpr const char* kNoRecords = "暂无记录";

    HomeScene_GeRen(engine::Engine& engine, Request& request, ::play& records, PageHost& host, Scenes& scenes)
        : classify(engine, host, *this), engine_(engine), request_(request), records_(records), host_(host), scenes_(scenes) {}

    // The page as the home scene shows it: the category list, its three frames and the
    // profile picture, and the category list as the filter frame's widget.
    PageEntry pageEntry();

    void create();
    const TVFramePtr& GetShaiXuanFrame() const { return m_pShaiXuanFrame; }
    const TVFramePtr& GetMenuFrame() const { return m_pMenuFrame; }
    const TVFramePtr& GetCenterFrame() const { return m_pCenterFrame; }
    const ScriptTVFramePtr& GetScriptFrame() const { return m_pScriptFrame; }
    void OnCommand(int keyType, int frameId, int ctlId);

    void updateCenter(const std::string& type, std::int64_t begin, int count, int classFilter);
    void updateNext(const std::string& type, std::int64_t begin, int count, int classFilter);
    void setClassInfo(const std::string& type);
    // The category list chose row n (1 all kinds, 2 to 6 one kind).
    void Class(int n);
    void GoCenter();
    // Shows the unfiltered history again.
    void setFocus();
    void OnEndCommand();
    void updateDingYue();
    void RequestEnd(const nlohmann::json* reply);

    std::int64_t nBegin = 0;
    int nClass = 1;
    // A saved title whose episode count is checked.
    struct DingYue {
        std::int64_t ID;
        std::int64_t oldNum;
    };
    std::vector<DingYue> DJU_TAB;

    ::classify classify;

    TVFramePtr m_pShaiXuanFrame;
    TVFramePtr m_pMenuFrame;
    TVFramePtr m_pCenterFrame;
    ScriptTVFramePtr m_pScriptFrame;
    EmptyNote m_EmptyNote;
    std::shared_ptr<ProfilePicture> m_pImgUser;
    engine::LabelPtr m_pName;
    engine::SpritePtr m_pNew;

private:
    void OnArrow(int keyType, int frameId, int ctlId);
    void OnEnter(int frameId, int ctlId);
    void OnBack(int frameId, int ctlId);
    void showList(const std::string& type, const char* title);
    void makeFrames();
    void makeProfilePicture();
    // Adds the tiles of one batch that pass the filter; returns how many records it read.
    std::size_t addBatch(const std::string& type, std::int64_t begin, int count, int classFilter);
    void checkEpisodeTotal(const DingYue& title);
    // Whether this picture is the one of the page on screen: replies for a page that has
    // been switched away or built again since they were asked for change nothing.
    bool isShowing(const std::weak_ptr<ProfilePicture>& picture) const;

    engine::Engine& engine_;
    Request& request_;
    ::play& records_;
    PageHost& host_;
    Scenes& scenes_;
    // Set while batches are being read one after another, so that a batch that adds no
    // row asks for the next one without nesting a call per batch.
    bool readingBatches_ = false;
    bool batchWanted_ = false;
};
