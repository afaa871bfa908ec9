#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ClippingLayer.h"
#include "engine/Geometry.h"
#include "engine/Sprite.h"
#include "shell/Definitions.h"
#include "toolkit/GridSpan.h"
#include "toolkit/TVCallBacks.h"
#include "toolkit/TVCtlBase.h"

namespace engine {
class Engine;
}

// A panel of controls on a grid of rows and columns: it remembers which control is
// focused and which is chosen, turns keys into focus moves and events, and places and
// scrolls its children. The focus rules live in TVFrameFocus.cpp, the placing and
// scrolling in TVFrameLayout.cpp.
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

    // The most controls a frame holds: more than any screen shows (a channel grid holds
    // 160), few enough that a reply listing thousands cannot make every key slow.
    static constexpr std::size_t kMaxCtls = 256;

    // False, and the control is not made part of the frame, when the frame is full or when
    // the control could never take the focus (a grid row outside 1 to Max_CroIndex).
    bool AddCtl(const TVCtlBasePtr& ctl);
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
    int GetCtlCount() const { return static_cast<int>(m_pChildList.size()); }
    void ShowTest();

    const std::vector<TVCtlBasePtr>& GetChildList() const { return m_pChildList; }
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

    TVCtlBasePtr FindFocusable(int row, int column) const;
    TVCtlBasePtr FindFocusableById(int ctlId) const;
    void MoveFocusTo(const TVCtlBasePtr& ctl, int keyType, int newRow, int newColumn);
    bool OnEventRowKey(int keyType, int step);
    bool OnEventSideKey(int keyType, int step);
    void AutoFocus(const TVCtlBasePtr& ctl, bool focusable);
    // Within the frame's area, and within a row of it: where a child keeps the pixels of
    // its pictures.
    bool IsInArea(engine::Vec2 pos) const;
    bool IsNearArea(engine::Vec2 pos) const;
    void KeepPicturesNearTheArea();
    void AttachChild(const TVCtlBasePtr& ctl);
    // Logs once per frame why controls were left out.
    bool Refuse(const char* why);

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
    std::vector<TVCtlBasePtr> m_pChildList;
    TVCtlBasePtr m_pCurSelCtl;
    TVCtlBasePtr m_pCurCheckCtl;
    engine::SpritePtr m_pTestImg;
    double m_fScrollEnds = 0; // clock time at which the latest scroll has finished gliding
};

using TVFramePtr = std::shared_ptr<TVFrame>;

TVFramePtr CreateTVFrame(engine::Engine& engine);
