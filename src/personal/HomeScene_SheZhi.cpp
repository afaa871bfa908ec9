/*
 * Describes the settings page to the host as callbacks that capture this object, so it must
 * outlive the entry; building the page creates the lists first, then the frame.
 */
#include "personal/HomeScene_SheZhi.h"

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "shell/Definitions.h"
#include "toolkit/ScriptTVFrame.h"
#include "toolkit/TVCallBacks.h"

PageEntry HomeScene_SheZhi::pageEntry() {
    PageEntry entry;
    entry.pageId = SHE_ZHI_ID;
    entry.clientName = "SheZhi";
    entry.create = [this](const nlohmann::json*) {
        auto lists = settingUpLeft.create();
        host_.GetLayer().addChild(lists);
        auto holder = ScriptTVFrame::create();
        holder->SetRealCtl(lists);
        // Each pair fills one half: the lists go in as a script frame, the view frame as a plain
        // one. Until this runs, GetViewFrame() has no frame from this page to return.
        return std::vector<ClientEntry>{{nullptr, holder}, {create(), nullptr}};
    };
    entry.onCommand = [this](int k, int f, int c) { OnCommand(k, f, c); };
    entry.widgets = {PageWidget{FRAME_SHE_ZHI_ID, [this] { settingUpLeft.OnArrowBegin(); },
                                [this](int keyType) { settingUpLeft.OnArrow(keyType); }}};
    return entry;
}

TVFramePtr HomeScene_SheZhi::create() {
    m_pViewFrame = host_.createScriptFrame(FRAME_SHE_ZHI_ID);
    return m_pViewFrame;
}

void HomeScene_SheZhi::OnCommand(int keyType, int frameId, int ctlId) {
    // Only an event with -1 for either id gets past here, so frame -1 with control 3 on enter logs
    // the OnEnter line.
    if (frameId != -1 && ctlId != -1) return;
    if (keyType >= kKeyUp && keyType <= kKeyRight) engine_.log.write("HomeScene_SheZhi:OnArrow error!!!");
    else if (keyType == kKeyEnter) engine_.log.write("HomeScene_SheZhi:OnEnter error!!!");
    else if (keyType == kKeyBack) engine_.log.write("HomeScene_SheZhi:OnBack error!!!");
}
