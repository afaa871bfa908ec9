// How the detail scenes answer the remote: the keys, the rows' events, the chosen look,
// favourite and subscription, the move onto 演员 and the way back home.
#include "detail/DetailScene.h"

#include "engine/Engine.h"
#include "service/play.h"
#include "shell/Scenes.h"
#include "toolkit/TVCallBacks.h"

void DetailScene::OnKeyPad(engine::Key key) {
    if (!tvFrame) return;
    if (key == engine::Key::Menu) {
        engine_.log.write(std::string(kind_.name) + ":OnKeyPad KeyType " + engine::keyName(key));
        return;
    }
    auto frame = tvFrame; // a key may leave the scene, or build the next one in this module
    if (key != engine::Key::Back && key != engine::Key::Enter) judgeScriptKeyPad(engine::keyName(key));
    frame->OnKey(key);
}

bool DetailScene::judgeScriptKeyPad(const std::string&) const { return false; }

void DetailScene::OnCommand(int keyType, int frameId, int ctlId) {
    if (keyType >= kKeyUp && keyType <= kKeyRight) OnArrow(keyType, frameId, ctlId);
    else if (keyType == kKeyEnter) OnEnter(frameId, ctlId);
    else if (keyType == kKeyBack) OnBack(frameId, ctlId);
    // While an overlay holds the keys the rows underneath keep their look.
    if (!ScriptKeyPad) keepChosenLook(frameId, ctlId);
}

void DetailScene::keepChosenLook(int frameId, int ctlId) {
    if (ctlId == -1 || !frameTop || !frameBottom) return;
    if (frameId == kTabRow) {
        frameTop->SetCheckCtl(ctlId);
        frameBottom->SetCheckCtl(0);
    } else if (frameId == kActionRow) {
        frameBottom->SetCheckCtl(ctlId);
        frameTop->SetCheckCtl(0);
    }
}

void DetailScene::OnFrameCommand(int keyType, int, int) {
    if (ScriptKeyPad || !frameBottom) return;
    if (keyType == kKeyUp) frameBottom->SetCheckCtl(0);
}

void DetailScene::OnFrameEdge(engine::Key edge) {
    // Down below the action row: the focus stays on its button, which keeps the chosen look.
    if (ScriptKeyPad || !frameBottom || edge != engine::Key::Down) return;
    auto focused = frameBottom->GetSelCtl();
    frameBottom->SetCheckCtl(focused ? focused->GetCtlID() : 1);
}

bool DetailScene::refuseMissing(const char* handler, int frameId, int ctlId) const {
    if (frameId != -1 && ctlId != -1) return false;
    engine_.log.write(std::string(kind_.name) + ":" + handler + " error!!!");
    return true;
}

bool DetailScene::passToOverlay(int keyType) {
    if (!ScriptKeyPad || !ScriptKeyPadResponse) return false;
    auto receiver = ScriptKeyPadResponse; // the overlay may close itself and clear it
    receiver(keyType);
    return true;
}

void DetailScene::OnArrow(int keyType, int frameId, int ctlId) {
    if (refuseMissing("OnArrow", frameId, ctlId)) return;
    if (passToOverlay(keyType)) return;
    // The focus has just moved onto 演员: the actors open without an enter.
    if (frameId == kTabRow && ctlId == 2) openActors();
}

void DetailScene::openActors() {
    if (!detailsReady("演员") || !localData) return;
    auto actors = scenes_.createActorList(kind_.actorType, ParPageTab, *localData, videoTab);
    if (!actors) {
        note("there is no actor list in this portal");
        return;
    }
    engine_.director.replaceScene(actors);
}

void DetailScene::OnEnter(int frameId, int ctlId) {
    if (refuseMissing("OnEnter", frameId, ctlId)) return;
    if (passToOverlay(kKeyEnter)) return;
    if (frameId != kActionRow) return; // the tabs do nothing on enter
    switch (ctlId) {
    case 1:
        if (detailsReady("播放")) OnPlay();
        break;
    case 2:
        if (detailsReady("收藏")) saveRecord(::play::kFavourite);
        break;
    case 3:
        if (detailsReady("订阅")) saveRecord(::play::kSubscription);
        break;
    default: break;
    }
}

void DetailScene::OnBack(int frameId, int ctlId) {
    if (refuseMissing("OnBack", frameId, ctlId)) return;
    if (passToOverlay(kKeyBack)) return;
    scenes_.goHome(ParPageTab);
}
