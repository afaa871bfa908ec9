#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ClippingLayer.h"
#include "engine/Geometry.h"
#include "engine/Sprite.h"
#include "shell/Definitions.h"
#include "toolkit/FrameItem.h"
#include "toolkit/FrameModel.h"
#include "toolkit/GridSpan.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"

namespace engine {
class Engine;
}

// A panel of items on a grid of rows and columns: it remembers which item is focused and
// which is chosen, turns keys into focus moves and events, and places and scrolls its
// children. It keeps every item's record (FrameModel) and makes controls only for the
// items near the screen, so a list of thousands costs what one screen of it costs; a
// control a page makes itself and adds with AddCtl stays for as long as its item. The
// focus rules live in TVFrameFocus.cpp, the placing and scrolling in TVFrameLayout.cpp,
// which items have controls in TVFrameWindow.cpp.
class TVFrame : public std::enable_shared_from_this<TVFrame> {
public:
    explicit TVFrame(engine::Engine& engine);
    TVFrame(const TVFrame&) = delete;
    TVFrame& operator=(const TVFrame&) = delete;

    void SetCtlID(int id) { m_nCtlID = id; }
    int GetCtlID() const { return m_nCtlID; }
    void SetCtlName(const std::string& name) { m_szCtlName = name; }
    const std::string& GetCtlName() const { return m_szCtlName; }
    bool SetCtlType(int type);
    // Decimal text; a text that is not a number is refused and changes nothing.
    bool SetCtlType(const std::string& type);
    int GetCtlType() const { return m_nCtlType; }

    void SetIndexInfo(int croIndex, int verIndex, int croSpace, int verSpace);
    TVCtlBase::IndexInfo GetIndexInfo() const { return {m_nCroIndex, m_nVerIndex, m_nCroSpace, m_nVerSpace}; }
    int GetMinCroIndex() const { return m_nCroIndex; }
    int GetMaxCroIndex() const { return GridSpanEnd(m_nCroIndex, m_nCroSpace); }
    int GetMinVerIndex() const { return m_nVerIndex; }
    int GetMaxVerIndex() const { return GridSpanEnd(m_nVerIndex, m_nVerSpace); }
    bool IncludeIndex(int row, int column) const;

    void SetClickedCallBack(KeyCallBack callback) { m_KeyEventCallBack = std::move(callback); }
    void SetEndCallBack(EndCallBack callback) { m_EndCallBack = std::move(callback); }

    // A remote key: true when the frame handled it (moved the focus inside itself, or a
    // Script frame reported it). Enter and back are reported and answered false, so that
    // the main frame reports them too; the menu key is not a frame's.
    bool OnKey(engine::Key key);
    bool OnEventArrowUp() { return OnKey(engine::Key::Up); }
    bool OnEventArrowDown() { return OnKey(engine::Key::Down); }
    bool OnEventArrowLeft() { return OnKey(engine::Key::Left); }
    bool OnEventArrowRight() { return OnKey(engine::Key::Right); }
    bool OnEventEnter() { return OnKey(engine::Key::Enter); }
    bool OnEventBlack() { return OnKey(engine::Key::Back); }

    void SetSelect(bool flag);
    bool GetSelect() const { return m_bSelect; }
    bool SetSelectCtl(int ctlId);
    // Decimal text; a text that is not a number is refused and changes nothing.
    bool SetSelectCtl(const std::string& ctlId);
    bool SetCheckCtl(int ctlId);

    TVCtlBasePtr GetCtl(int ctlId) const;
    TVCtlBasePtr GetSelCtl() const { return m_pCurSelCtl; }
    TVCtlBasePtr GetCheckCtl() const { return m_pCurCheckCtl; }
    int GetCurCIndex() const { return m_nCurCIndex; }
    int GetCurVIndex() const { return m_nCurVIndex; }

    void SendKeyEvent(int keyType, int frameId, int ctlId);
    void SendEndCallBack(int frameId, int ctlId);

    // --- layout and scrolling ---
    void SetCtlPos(engine::Vec2 pos);
    engine::Vec2 GetCtlPos() const { return m_CtlPos; }
    void SetCtlSize(engine::Size size);
    engine::Size GetCtlSize() const { return m_CtlSize; }
    void SetChildSize(engine::Size size) { m_nChildSize = size; }
    engine::Size GetChildSize() const { return m_nChildSize; }
    void SetChildType(int type) { m_nChildType = type; }
    int GetChildType() const { return m_nChildType; }

    // The most controls a frame makes for its items at one time: far more than the screen
    // and a screen on either side can show of any real layout, so that only items piled
    // on one spot ever go without (the ones drawn over them keep theirs).
    static constexpr std::size_t kMaxWindowCtls = 256;
    // The fewest items near the screen that have controls, when the list holds as many.
    static constexpr int kMinWindowCtls = 64;

    // False, and the control is not made part of the frame, when the frame holds
    // FrameModel::kMaxItems items already, or when the control could never show or take
    // the focus (a grid row outside 1 to Max_CroIndex).
    bool AddCtl(const TVCtlBasePtr& ctl);
    // Items of a reply, placed as AddCtl places controls; the frame makes their controls
    // when they come near the screen, and asks the picture callback for each control it
    // makes. Items of a Normal grid past its last row are kept without a place and never
    // get a control; a Free item on no row of the grid is left out. Returns how many were
    // kept.
    int AddItems(std::vector<FrameItem> items);
    // Asked for the picture of each control made for an item, in the order the items come
    // into view; a control dropped again lets go of its picture (a download still running
    // lands in the picture cache).
    using PictureCallBack = std::function<void(const FrameItem& item, const TVCtlBasePtr& ctl)>;
    void SetPictureCallBack(PictureCallBack callback) { m_PictureCallBack = std::move(callback); }
    bool AddChildForNormal(const TVCtlBasePtr& ctl);
    bool AddChildForFree(const TVCtlBasePtr& ctl);
    bool AddchildForSingleLine(const TVCtlBasePtr& ctl);
    void CheckAndMove();

    struct CroVer {
        int row = 0, column = 0;
        bool operator==(const CroVer&) const = default;
    };
    CroVer GetCroVerCnt() const;
    int GetIndexForList(int ctlId) const;
    CroVer GetCroVerIndex(int ctlId) const;
    void RemoveAll();
    // The number of items, with a control or not.
    int GetCtlCount() const { return static_cast<int>(m_Model.size()); }
    void ShowTest();

    // The controls that exist now, in item order.
    const std::vector<TVCtlBasePtr>& GetChildList() const { return m_pChildList; }
    // The item record with that id (the first), whether or not it has a control.
    const FrameItem* GetItem(int ctlId) const;
    // Whether any item can take the focus, with a control or not.
    bool HasFocusable() const { return m_Model.HasFocusable(); }
    // Where the current item stands in the list, from 1; 0 without one.
    int GetSelIndex() const { return m_nCurSel + 1; }
    const engine::ClippingLayerPtr& GetLayer() const { return m_Layer; }
    // The largest column covered by a focusable child in a row; 0 for rows outside 1 to 32.
    int GetMaxVerIndexInCro(int row) const;
    engine::Vec2 GetAddPos() const { return m_AddPos; }
    int GetAddCroIndex() const { return m_nAddCroIndex; }
    int GetAddVerIndex() const { return m_nAddVerIndex; }

private:
    // The per-row table is only ever touched through these, so that rows outside 1 to 32
    // are neither read nor written.
    void SetMaxVerIndexInCro(int row, int value);
    void RaiseMaxVerIndexInCro(int row, int value);

    // Item indices, from 0; -1 for none.
    int FindFocusable(int row, int column) const { return m_Model.FindFocusable(row, column); }
    int FindFocusableById(int ctlId) const { return m_Model.FindById(ctlId, true); }
    void MoveFocusTo(int index, int keyType, int newRow, int newColumn);
    // The current and the chosen item; the control of each is made if it has none.
    void SetCurrent(int index);
    void SetChosen(int index);
    bool OnEventRowKey(int keyType, int step);
    bool OnEventSideKey(int keyType, int step);
    void AutoFocus(int index);
    // Where the placing rules of a Normal or SingleLine frame put the next child; false
    // for a Normal grid's child past its last row (a focusable child type).
    struct Placing {
        engine::Vec2 pos;
        int row = 1, column = 1;
        bool onGrid = true;
    };
    Placing NextNormalPlace() const;
    void TakeNormalPlace(const Placing& at, TVCtlBase& ctl);
    int AddRecord(FrameItem item, TVCtlBasePtr ctl);
    FrameItem RecordOf(const TVCtlBase& ctl) const;
    // Within the frame's area, and within a row of it: where a child keeps the pixels of
    // its pictures.
    bool IsInArea(engine::Vec2 pos) const;
    bool IsNearArea(engine::Vec2 pos) const;
    void KeepPicturesNearTheArea();
    void AfterTheGlide();
    void SettleWindow();
    void AttachChild(const TVCtlBasePtr& ctl);

    // --- the window: which items have controls (TVFrameWindow.cpp) ---
    engine::Vec2 StoredPos(int index) const;
    const TVCtlBasePtr& EnsureCtl(int index);
    TVCtlBasePtr MakeCtl(int index);
    void DropCtl(int index);
    void InsertChild(int index, const TVCtlBasePtr& ctl);
    // Makes the controls of the items that have come near the screen and drops those of
    // the items that have gone; new controls join a scroll by `shift` that is under way.
    void RefreshWindow(engine::Vec2 shift = {});
    void GlideIn(const TVCtlBasePtr& ctl, engine::Vec2 lag);
    // How far behind its place the content is drawn while a scroll glides.
    engine::Vec2 GlideLag() const;
    bool Scrolls() const;
    std::vector<int> WindowItems() const;
    // Logs once per frame why controls were left out.
    bool Refuse(const char* why);
    static std::string TooManyItems();

    engine::Engine& m_engine;

    engine::ClippingLayerPtr m_Layer;
    std::string m_szCtlName;
    int m_nCtlID = -1;
    int m_nCtlType = 0;
    engine::Vec2 m_CtlPos;
    engine::Size m_CtlSize;
    int m_nChildType = 0;
    int m_nAddCroIndex = 1;
    int m_nAddVerIndex = 1;
    engine::Size m_nChildSize;
    engine::Vec2 m_AddPos;
    bool m_bRefusedLogged = false;
    KeyCallBack m_KeyEventCallBack;
    EndCallBack m_EndCallBack;
    int m_nCurCIndex = 0;
    int m_nCurVIndex = 0;
    std::array<int, Max_CroIndex> m_MaxVerIndexInCro{}; // entry r - 1 holds row r
    int m_nCroIndex = 0;
    int m_nVerIndex = 0;
    int m_nCroSpace = 0;
    int m_nVerSpace = 0;
    bool m_bSelect = false;
    FrameModel m_Model;
    std::vector<TVCtlBasePtr> m_pChildList; // the controls that exist, in item order
    std::vector<int> m_ChildIndex;          // the item index of each of them
    TVCtlBasePtr m_pCurSelCtl;
    TVCtlBasePtr m_pCurCheckCtl;
    int m_nCurSel = -1;
    int m_nCurCheck = -1;
    engine::Vec2 m_Scroll; // how far the content has moved since the first child was placed
    PictureCallBack m_PictureCallBack;
    mutable bool m_bWindowLogged = false; // said once that a pile went without controls
    int m_nRecords = 0;       // items whose controls the frame makes and drops itself
    int m_nFirstOffGrid = -1; // the first item of a Normal grid past its last row
    // What the window was last worked out from: while it stays, the window does too.
    struct WindowKey {
        engine::Vec2 scroll;
        std::size_t items = 0;
        int current = -1, chosen = -1;
        bool operator==(const WindowKey&) const = default;
    };
    std::optional<WindowKey> m_WindowKey;
    engine::SpritePtr m_pTestImg;
    double m_fScrollEnds = 0; // clock time at which the latest scroll has finished gliding
};

using TVFramePtr = std::shared_ptr<TVFrame>;

TVFramePtr CreateTVFrame(engine::Engine& engine);
