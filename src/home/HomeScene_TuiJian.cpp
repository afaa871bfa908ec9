/*
 * Turns the service's reply into a frame of tiles and offers it to the home scene as a PageEntry.
 * Keys pressed in the frame go to the home scene's OnCommand first; the entry's onCommand is the
 * way back into this page, where they are split into arrows, enter and back. The entry's callbacks
 * hold a bare pointer to this object, so it must outlive them. Each create builds a new frame and
 * leave drops this page's hold on it.
 */
#include "home/HomeScene_TuiJian.h"

#include "engine/Engine.h"
#include "home/HomeScene.h"
#include "home/JsonFields.h"
#include "service/Request.h"
#include "shell/Definitions.h"
#include "shell/MyMessageBox.h"
#include "shell/Scenes.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"

PageEntry HomeScene_TuiJian::pageEntry() {
    PageEntry entry;
    entry.pageId = TUI_JIAN_ID;
    entry.clientName = "TuiJian";
    entry.create = [this](const nlohmann::json* reply) {
        // The layout table counts from zero and the ids from one, hence the row at id - 1.
        Create(ini_frame.data[INI_TUI_JIAN_ID - 1], reply);
        return std::vector<ClientEntry>{ClientEntry{m_pCenterFrame, nullptr}};
    };
    entry.onCommand = [this](int k, int f, int c) { OnCommand(k, f, c); };
    entry.leave = [this] { m_pCenterFrame = nullptr; };
    return entry;
}

void HomeScene_TuiJian::Create(const FrameRecord& row, const nlohmann::json* reply) {
    request_.SetREQUEST_LAYERID("HomeScene_TuiJian");
    // A null reply becomes a JSON null, which fails the test for a data list below.
    TuiJianTab = reply ? *reply : nlohmann::json();
    engine::Engine& e = engine_;
    m_pCenterFrame = CreateTVFrame(e);
    m_pCenterFrame->SetCtlID(FRAME_TUI_JIAN_ID);
    m_pCenterFrame->SetCtlName(std::string(row.name));
    m_pCenterFrame->SetCtlPos({row.left, row.top});
    m_pCenterFrame->SetCtlSize({row.width, row.height});
    m_pCenterFrame->SetIndexInfo(row.CroIndex, row.VerIndex, row.CroSpace, row.VerSpace);
    m_pCenterFrame->SetClickedCallBack(
        [this](int k, int f, int c) { homeScene_.OnCommand(k, f, c); });

    // The frame already stands with its callback, so a reply without a usable list gives a page
    // with no tiles, not a missing page.
    if (!TuiJianTab.is_object() || !TuiJianTab.contains("data") || !TuiJianTab["data"].is_array()) return;
    std::vector<FrameItem> items;
    int position = 0;
    for (const auto& tile : TuiJianTab["data"]) {
        // Counted before bad entries are skipped, so imgIndex stays the place in the reply: if the
        // second of three is no object, the tiles get "1" and "3".
        ++position;
        if (!tile.is_object()) continue;
        FrameItem& item = items.emplace_back();
        item.id = jsonInt(tile, "id");
        item.type = jsonInt(tile, "type");
        item.kind = jsonInt(tile, "kind");
        item.ctlClass = jsonInt(tile, "class");
        item.pos = {jsonFloat(tile, "left"), jsonFloat(tile, "top")};
        item.size = {std::max(0.0f, jsonFloat(tile, "width")), std::max(0.0f, jsonFloat(tile, "height"))};
        item.name = jsonText(tile, "name");
        item.title = jsonText(tile, "title");
        item.remark = jsonText(tile, "remark");
        item.grid = {jsonInt(tile, "CroIndex"), jsonInt(tile, "VerIndex"), jsonInt(tile, "CroSpace"),
                     jsonInt(tile, "VerSpace")};
        item.img = jsonText(tile, "img");
        item.imgIndex = std::to_string(position);
    }
    // A tile the frame leaves out (on no row of the grid), or one piled under a few hundred
    // others, costs no control and no download either.
    m_pCenterFrame->SetPictureCallBack(request_.picturesFor(Command::TuiJian));
    m_pCenterFrame->AddItems(std::move(items));
}

void HomeScene_TuiJian::OnCommand(int keyType, int frameId, int ctlId) {
    if (keyType >= kKeyUp && keyType <= kKeyRight) OnArrow(frameId, ctlId);
    else if (keyType == kKeyEnter) OnEnter(frameId, ctlId);
    else if (keyType == kKeyBack) OnBack(frameId, ctlId);
}

void HomeScene_TuiJian::OnArrow(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) engine_.log.write("HomeScene_TuiJian:OnArrow error!!!");
}

void HomeScene_TuiJian::OnEnter(int frameId, int ctlId) {
    if (frameId == -1 || ctlId == -1) {
        engine_.log.write("HomeScene_TuiJian:OnEnter error!!!");
        return;
    }
    auto& home = homeScene_;
    // Looked up through the home scene's main frame; a missing main frame, frame or control all
    // end in the one null test below.
    auto frame = home.tvFrame ? home.tvFrame->GetFrame(frameId) : nullptr;
    auto ctl = frame ? frame->GetCtl(ctlId) : nullptr;
    if (!ctl) {
        engine_.log.write("HomeScene_TuiJian:OnEnter error!!!");
        return;
    }
    if (frameId != FRAME_TUI_JIAN_ID) return;
    // Titles open their detail scene, topics the topic scene; any other class the service
    // sends opens nothing, and the clock keeps running.
    const int ctlClass = ctl->GetCtlClass();
    if (ctlClass < enCtlClass_DY || ctlClass > enCtlClass_ZT) return;
    PagePosition page{TUI_JIAN_ID, frameId, ctlId, ctlClass};
    engine::ScenePtr next =
        ctlClass == enCtlClass_ZT ? scenes_.createTopic(page) : scenes_.createDetail(page, VideoRecord{ctlId});
    // Tested before the home scene is left, so a class that has no scene leaves the viewer where
    // they were.
    if (!next) {
        engine_.log.write("HomeScene_TuiJian: nothing opens class " + std::to_string(ctlClass) + " yet");
        return;
    }
    home.leaveFor(next);
}

void HomeScene_TuiJian::OnBack(int frameId, int ctlId) {
    std::int64_t now = engine_.clock.epochSeconds();
    // The clock gives whole seconds: after a notice at 100, a press at 102 ends the program, while
    // one at 103 shows the notice again and starts a new wait.
    if (now - m_nExitTime > 2) {
        m_nExitTime = now;
        ShowMessageBox(engine_, "再按一次退出程序");
    } else {
        engine_.director.end();
    }
    // Comes last, unlike in OnEnter, so back still works when no frame or control is given.
    if (frameId == -1 || ctlId == -1) engine_.log.write("HomeScene_TuiJian:OnBack error!!!");
}
