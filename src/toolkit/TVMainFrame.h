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
    // Told the arrow whenever the focus cannot move on because the screen ends there, right
    // after the key callback's (arrow, -1, -1): how a screen acts on its edges.
    void SetEdgeCallBack(EdgeCallBack callback) { m_EdgeCallBack = std::move(callback); }
    // With this on, an arrow does not take the focus into a frame that has nothing to
    // focus (a list whose titles have not come, or that has none): the focus stays where
    // it is, back at that frame's first row and column, and the key counts as handled
    // there. A Script frame is always entered, its widget answering the keys. Off, as a
    // main frame starts, any frame can take the focus.
    void SetKeepFocusOnATile(bool keep) { m_bKeepFocusOnATile = keep; }

    // A remote key, given first to the focused frame: for an arrow true when it was handled
    // (inside that frame, or by moving the focus to another), false at the screen's edge;
    // true for enter and back; false for the menu key, which the main frame does not take.
    bool OnKey(engine::Key key);
    bool OnEventArrowUp() { return OnKey(engine::Key::Up); }
    bool OnEventArrowDown() { return OnKey(engine::Key::Down); }
    bool OnEventArrowLeft() { return OnKey(engine::Key::Left); }
    bool OnEventArrowRight() { return OnKey(engine::Key::Right); }
    bool OnEventEnter() { return OnKey(engine::Key::Enter); }
    bool OnEventBlack() { return OnKey(engine::Key::Back); }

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
    // Whether an arrow may take the focus into the frame (SetKeepFocusOnATile).
    bool MayTakeFocus(const TVFrame& frame) const;
    bool OnEventRowKey(engine::Key key, int keyType, int step);
    bool OnEventSideKey(engine::Key key, int keyType, int step);
    bool PassOnEnterOrBack(engine::Key key, int keyType);
    // The focus stays in the current frame: the key callback hears of it as handled there.
    bool StayInCurrent(int keyType);
    // The screen ends there: (arrow, -1, -1) to the key callback, the arrow to the edge one.
    bool ReportEdge(engine::Key key, int keyType);

    engine::Engine& m_engine;

    std::shared_ptr<MainFrameLayer> m_Layer;
    std::vector<TVFramePtr> m_pFrameList;
    TVFramePtr m_pCurFrame;
    int m_nCroIndex = 0;
    int m_nVerIndex = 0;
    std::array<int, Max_CroIndex> m_MaxVerIndexInCro{}; // entry r - 1 holds row r
    engine::SpritePtr m_pImgBack;
    KeyCallBack m_KeyEventCallBack;
    EdgeCallBack m_EdgeCallBack;
    bool m_bKeepFocusOnATile = false;
};

using TVMainFramePtr = std::shared_ptr<TVMainFrame>;

TVMainFramePtr CreateTVMainFrame(engine::Engine& engine);
