#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "shell/Definitions.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVFrame.h"

namespace engine {
class Engine;
}

class TVMainFrame;

// The main frame's layer knows its main frame, so that whoever walks a scene (the UI dump)
// can find every main frame on screen.
class MainFrameLayer : public engine::Layer {
public:
    const char* kind() const override { return "MainFrameLayer"; }
    std::shared_ptr<TVMainFrame> mainFrame() const { return owner_.lock(); }
    void setMainFrame(const std::shared_ptr<TVMainFrame>& owner) { owner_ = owner; }

private:
    std::weak_ptr<TVMainFrame> owner_;
};

// The screen-level owner of a scene's frames: lays them on a coarse grid, keeps which one
// has the focus, and takes the remote's keys first, handing each to the focused frame and
// moving the focus to a neighbouring frame when that frame cannot use it.
class TVMainFrame : public std::enable_shared_from_this<TVMainFrame> {
public:
    explicit TVMainFrame(engine::Engine& engine);
    TVMainFrame(const TVMainFrame&) = delete;
    TVMainFrame& operator=(const TVMainFrame&) = delete;

    void AddFrame(const TVFramePtr& frame);
    bool RemoveFrame(int frameId);
    TVFramePtr GetFrame(int frameId) const;
    TVFramePtr GetSelFrame() const { return m_pCurFrame; }
    void SetClickedCallBack(KeyCallBack callback) { m_KeyEventCallBack = std::move(callback); }

    bool OnEventArrowUp();
    bool OnEventArrowDown();
    bool OnEventArrowLeft();
    bool OnEventArrowRight();
    bool OnEventEnter();
    bool OnEventBlack();

    void SetBackImage(const std::string& path);
    void ResetIndexInfo();
    void SetSelectFrame(int frameId);
    void SendKeyEvent(int keyType, int frameId, int ctlId);

    const std::shared_ptr<MainFrameLayer>& GetLayer() const { return m_Layer; }
    const std::vector<TVFramePtr>& GetFrameList() const { return m_pFrameList; }
    int GetCroIndex() const { return m_nCroIndex; }
    int GetVerIndex() const { return m_nVerIndex; }
    // The largest column covered by a frame in a row; 0 for rows outside 1 to 32.
    int GetMaxVerIndexInCro(int row) const;
    const engine::SpritePtr& GetBackImage() const { return m_pImgBack; }

private:
    friend std::shared_ptr<TVMainFrame> CreateTVMainFrame(engine::Engine& engine);
    void RaiseRows(const TVFrame& frame);
    TVFramePtr FindFrame(int row, int column) const;
    void SwitchTo(const TVFramePtr& frame);
    bool OnEventRowKey(int keyType, int step);
    bool PassOnEnterOrBack(int keyType);

    engine::Engine& m_engine;

    std::shared_ptr<MainFrameLayer> m_Layer;
    std::vector<TVFramePtr> m_pFrameList;
    TVFramePtr m_pCurFrame;
    int m_nCroIndex = 0;
    int m_nVerIndex = 0;
    std::array<int, Max_CroIndex> m_MaxVerIndexInCro{}; // entry r - 1 holds row r
    engine::SpritePtr m_pImgBack;
    KeyCallBack m_KeyEventCallBack;
};

using TVMainFramePtr = std::shared_ptr<TVMainFrame>;

TVMainFramePtr CreateTVMainFrame(engine::Engine& engine);
