// The frame's placing rules and its scrolling.
#include <cmath>

#include "engine/Action.h"
#include "engine/Engine.h"
#include "shell/Definitions.h"
#include "toolkit/TVFrame.h"

namespace {
constexpr float kClipMargin = 20; // a Normal frame's clip reaches past its area, so grown tiles show whole
constexpr float kFocusedGrowth = 1.05f;
constexpr double kScrollSeconds = 0.1;
} // namespace

void TVFrame::SetCtlPos(engine::Vec2 pos) {
    m_CtlPos = pos;
    m_Layer->setClipPosition(pos);
}

void TVFrame::SetCtlSize(engine::Size size) {
    m_CtlSize = size;
    if (m_nCtlType == enFrameType_Normal)
        m_Layer->setClipSize({size.width + kClipMargin, size.height + kClipMargin});
    else
        m_Layer->setClipSize(size);
}

bool TVFrame::AddCtl(const TVCtlBasePtr& ctl) {
    if (!ctl) return false;
    if (m_Model.full()) return Refuse(TooManyItems().c_str());
    switch (m_nCtlType) {
    case enFrameType_Normal:
    case enFrameType_Script: return AddChildForNormal(ctl);
    case enFrameType_SingleLine: return AddchildForSingleLine(ctl);
    default: return AddChildForFree(ctl); // Free, Title, and types this toolkit does not know
    }
}

std::string TVFrame::TooManyItems() { return "more than " + std::to_string(FrameModel::kMaxItems) + " items"; }

bool TVFrame::Refuse(const char* why) {
    if (!m_bRefusedLogged) {
        m_bRefusedLogged = true;
        m_engine.log.write("TVFrame " + std::to_string(m_nCtlID) + ": controls left out: " + why);
    }
    return false;
}

void TVFrame::AttachChild(const TVCtlBasePtr& ctl) {
    const auto& layer = ctl->GetLayer();
    layer->setAnchorPoint({0, 0});
    layer->setPosition(ctl->GetCtlPos());
    m_Layer->addClipped(layer, 0);
}

void TVFrame::AutoFocus(int index) {
    if (!m_bSelect || m_pCurSelCtl || index < 0 || !m_Model.PlaceOf(index).focusable) return;
    SetCurrent(index);
    m_pCurSelCtl->SetSelect(true);
    m_nCurCIndex = m_pCurSelCtl->GetMinCroIndex();
    m_nCurVIndex = m_pCurSelCtl->GetMinVerIndex();
    CheckAndMove();
}

FrameItem TVFrame::RecordOf(const TVCtlBase& ctl) const {
    FrameItem item;
    item.id = ctl.GetCtlID();
    item.type = ctl.GetCtlType();
    item.pos = ctl.GetCtlPos() - m_Scroll;
    item.size = ctl.GetCtlSize();
    item.grid = ctl.GetIndexInfo();
    return item;
}

int TVFrame::AddRecord(FrameItem item, TVCtlBasePtr ctl) {
    const bool automatic = m_nCtlType == enFrameType_Normal || m_nCtlType == enFrameType_Script ||
                           m_nCtlType == enFrameType_SingleLine;
    const bool onGrid = item.grid.CroIndex >= 1 && item.grid.CroIndex <= Max_CroIndex;
    const bool focusable = isFocusableCtlType(automatic ? m_nChildType : item.type) && onGrid;
    const bool owned = ctl != nullptr;
    const int index = m_Model.Add(std::move(item), focusable, ctl);
    if (owned) InsertChild(index, ctl);
    else ++m_nRecords;
    return index;
}

TVFrame::Placing TVFrame::NextNormalPlace() const {
    const float W = m_CtlSize.width, H = m_CtlSize.height;
    const float cw = m_nChildSize.width, ch = m_nChildSize.height;
    Placing at;
    if (m_Model.empty()) {
        at.pos = {0, H - ch};
    } else {
        // Continue from the last child where it lies now, scrolled or not.
        at.pos = StoredPos(static_cast<int>(m_Model.size()) - 1);
        at.pos.x += cw;
        at.row = m_nAddCroIndex;
        at.column = m_nAddVerIndex;
        if (at.pos.x + cw > W) {
            at.pos.x = 0;
            at.pos.y -= ch;
            ++at.row;
            at.column = 1;
        } else {
            ++at.column;
        }
    }
    at.onGrid = !(isFocusableCtlType(m_nChildType) && at.row > Max_CroIndex);
    return at;
}

void TVFrame::TakeNormalPlace(const Placing& at, TVCtlBase& ctl) {
    m_AddPos = at.pos;
    m_nAddCroIndex = at.row;
    m_nAddVerIndex = at.column;
    if (isFocusableCtlType(m_nChildType) && at.onGrid) {
        SetMaxVerIndexInCro(at.row, at.column);
        ctl.SetIndexInfo(at.row, at.column, 1, 1);
    }
    ctl.SetCtlSize(m_nChildSize);
    ctl.SetCtlPos(at.pos);
}

bool TVFrame::AddChildForNormal(const TVCtlBasePtr& ctl) {
    if (!ctl) return false;
    const Placing at = NextNormalPlace();
    if (!at.onGrid) return Refuse("past the last row");
    TakeNormalPlace(at, *ctl);
    ctl->SetCtlType(m_nChildType);
    if (m_nCtlType == enFrameType_Normal) ctl->SetResident(IsNearArea(at.pos));
    AttachChild(ctl);
    AutoFocus(AddRecord(RecordOf(*ctl), ctl));
    return true;
}

bool TVFrame::AddChildForFree(const TVCtlBasePtr& ctl) {
    if (!ctl) return false;
    const bool focusable = isFocusableCtlType(ctl->GetCtlType());
    if (focusable && (ctl->GetMinCroIndex() < 1 || ctl->GetMinCroIndex() > Max_CroIndex))
        return Refuse("on no row of the grid");
    if (focusable) {
        const int first = ctl->GetMinCroIndex();
        const int last = std::min(ctl->GetMaxCroIndex(), Max_CroIndex);
        for (int r = first; r <= last; ++r) RaiseMaxVerIndexInCro(r, ctl->GetMaxVerIndex());
    }
    const int index = AddRecord(RecordOf(*ctl), ctl);
    AttachChild(ctl);
    AutoFocus(index);
    return true;
}

bool TVFrame::AddchildForSingleLine(const TVCtlBasePtr& ctl) {
    if (!ctl) return false;
    if (m_Model.empty()) m_AddPos = {0, 0};
    if (isFocusableCtlType(m_nChildType)) {
        SetMaxVerIndexInCro(m_nAddCroIndex, m_nAddVerIndex);
        ctl->SetIndexInfo(m_nAddCroIndex, m_nAddVerIndex, 1, 1);
        ++m_nAddVerIndex;
    }
    ctl->SetCtlSize(m_nChildSize);
    ctl->SetCtlPos(m_AddPos);
    ctl->SetCtlType(m_nChildType);
    const int index = AddRecord(RecordOf(*ctl), ctl);
    AttachChild(ctl);
    m_AddPos.x += m_nChildSize.width;
    AutoFocus(index);
    return true;
}

int TVFrame::AddItems(std::vector<FrameItem> items) {
    auto self = shared_from_this();
    const int first = static_cast<int>(m_Model.size());
    for (FrameItem& item : items) {
        if (m_Model.full()) {
            Refuse(TooManyItems().c_str());
            break;
        }
        switch (m_nCtlType) {
        case enFrameType_Normal:
        case enFrameType_Script: {
            const Placing at = NextNormalPlace();
            m_AddPos = at.pos;
            m_nAddCroIndex = at.row;
            m_nAddVerIndex = at.column;
            item.grid = {};
            if (isFocusableCtlType(m_nChildType) && at.onGrid) {
                SetMaxVerIndexInCro(at.row, at.column);
                item.grid = {at.row, at.column, 1, 1};
            }
            // Past the last row an item keeps no place: no key reaches it, no control shows it.
            if (!at.onGrid && m_nFirstOffGrid < 0) m_nFirstOffGrid = static_cast<int>(m_Model.size());
            item.pos = at.pos - m_Scroll;
            item.size = m_nChildSize;
            item.type = m_nChildType;
            break;
        }
        case enFrameType_SingleLine:
            if (m_Model.empty()) m_AddPos = {0, 0};
            item.grid = {};
            if (isFocusableCtlType(m_nChildType)) {
                SetMaxVerIndexInCro(m_nAddCroIndex, m_nAddVerIndex);
                item.grid = {m_nAddCroIndex, m_nAddVerIndex, 1, 1};
                ++m_nAddVerIndex;
            }
            item.pos = m_AddPos - m_Scroll;
            item.size = m_nChildSize;
            item.type = m_nChildType;
            m_AddPos.x += m_nChildSize.width;
            break;
        default: {
            const auto& g = item.grid;
            if (isFocusableCtlType(item.type)) {
                if (g.CroIndex < 1 || g.CroIndex > Max_CroIndex) {
                    Refuse("on no row of the grid");
                    continue;
                }
                const int last = std::min(GridSpanEnd(g.CroIndex, g.CroSpace), Max_CroIndex);
                for (int r = g.CroIndex; r <= last; ++r) RaiseMaxVerIndexInCro(r, GridSpanEnd(g.VerIndex, g.VerSpace));
            }
            item.pos = item.pos - m_Scroll;
            break;
        }
        }
        AddRecord(std::move(item), nullptr);
    }
    const int added = static_cast<int>(m_Model.size()) - first;
    for (int i = first; i < static_cast<int>(m_Model.size()) && !m_pCurSelCtl; ++i) AutoFocus(i);
    RefreshWindow();
    return added;
}

void TVFrame::CheckAndMove() {
    if (!m_pCurSelCtl) return;
    const float W = m_CtlSize.width, H = m_CtlSize.height;
    engine::Vec2 p = m_pCurSelCtl->GetCtlPos();
    engine::Size s = m_pCurSelCtl->GetCtlSize();
    if (m_nCtlType == enFrameType_SingleLine) {
        // Measured as it is drawn while focused.
        s.width *= kFocusedGrowth;
        s.height *= kFocusedGrowth;
    }
    if (p.x >= 0 && p.y >= 0 && p.x + s.width <= W && p.y + s.height <= H) return RefreshWindow();

    engine::Vec2 shift;
    if (m_nCtlType == enFrameType_SingleLine) {
        if (p.x < 0)
            shift.x = -p.x;
        else if (p.x + s.width > W)
            shift.x = -(p.x + s.width - W);
    } else if (m_nCtlType == enFrameType_Normal) {
        if (p.y < 0)
            shift.y = -p.y;
        else if (p.y + s.height > H)
            shift.y = -(p.y + s.height - H);
    }
    if (shift.x == 0 && shift.y == 0) return RefreshWindow();
    // The placing position moves with the content, so that a child added later joins the
    // row where it now lies rather than where it lay before the scroll.
    m_AddPos = m_AddPos + shift;
    m_Scroll = m_Scroll + shift;

    // Only a scroll still gliding has moves to overtake. Looking for them costs a pass over
    // every running action per child, so a still page skips it.
    const double now = m_engine.clock.seconds();
    const bool overtaking = now < m_fScrollEnds;
    m_fScrollEnds = now + kScrollSeconds;
    for (const auto& ctl : m_pChildList) {
        const engine::Vec2 to = ctl->GetCtlPos() + shift;
        ctl->SetCtlPos(to);
        const auto& layer = ctl->GetLayer();
        if (overtaking) m_engine.stopAllActions(*layer);
        // Where the glide starts: mid-way through the last one when keys come quickly.
        const engine::Vec2 from = layer->position();
        if (m_nCtlType == enFrameType_Normal) {
            const bool near = IsNearArea(to) || IsNearArea(from);
            // What the glide shows must have its pixels now; the rest is settled once the
            // glide is over, so that the key's own frame stays quick.
            if (IsInArea(to) || IsInArea(from)) ctl->SetResident(true);
            // A tile out of sight all the way has no glide to show: it goes straight there.
            if (!near) {
                layer->setPosition(to);
                continue;
            }
        }
        // Absolute targets: a move that overtakes an unfinished one ends where the latest says.
        m_engine.runAction(layer, engine::MoveTo(kScrollSeconds, to));
    }
    // Items come near and go with the content; those just come glide in with the rest.
    RefreshWindow(shift);
    if (m_nCtlType == enFrameType_Normal || m_nRecords > 0) {
        std::weak_ptr<TVFrame> weak = shared_from_this();
        m_engine.runAction(m_Layer, engine::Sequence({engine::DelayTime(kScrollSeconds), engine::CallFunc([weak] {
                                                          if (auto frame = weak.lock()) frame->AfterTheGlide();
                                                      })}));
    }
}

void TVFrame::AfterTheGlide() {
    SettleWindow();
    if (m_nCtlType == enFrameType_Normal) KeepPicturesNearTheArea();
}

void TVFrame::KeepPicturesNearTheArea() {
    // A later scroll is still gliding: its own call comes when it is over.
    if (m_engine.clock.seconds() < m_fScrollEnds - 1e-3) return;
    for (const auto& ctl : m_pChildList) ctl->SetResident(IsNearArea(ctl->GetCtlPos()));
}

bool TVFrame::IsInArea(engine::Vec2 pos) const {
    return pos.y + m_nChildSize.height > 0 && pos.y < m_CtlSize.height;
}

bool TVFrame::IsNearArea(engine::Vec2 pos) const {
    // A row of tiles beyond each edge of a Normal frame's area keeps its pixels, so that a
    // scroll never brings a tile into view that has yet to read its poster; tiles further
    // out let go of theirs, and a long list costs the memory of a few rows.
    const float margin = m_nChildSize.height;
    return pos.y + m_nChildSize.height > -margin && pos.y < m_CtlSize.height + margin;
}

TVFrame::CroVer TVFrame::GetCroVerCnt() const {
    if (m_nCtlType != enFrameType_Normal) return {-1, -1};
    const int count = GetCtlCount();
    int columns;
    if (m_nChildSize.width > 0)
        // A child wider than the frame still takes a row of its own.
        columns = std::max(1, static_cast<int>(std::floor(m_CtlSize.width / m_nChildSize.width)));
    else
        columns = std::max(1, count); // without a child width every child lands in row 1
    return {(count + columns - 1) / columns, columns};
}

int TVFrame::GetIndexForList(int ctlId) const {
    const int index = m_Model.FindById(ctlId, false);
    return index < 0 ? -1 : index + 1;
}

TVFrame::CroVer TVFrame::GetCroVerIndex(int ctlId) const {
    if (m_nCtlType != enFrameType_Normal) return {-1, -1};
    const int p = GetIndexForList(ctlId);
    if (p < 1) return {-1, -1};
    const int columns = GetCroVerCnt().column;
    const int column = p % columns;
    return {(p + columns - 1) / columns, column == 0 ? columns : column};
}

void TVFrame::RemoveAll() {
    const bool gliding = m_engine.clock.seconds() < m_fScrollEnds;
    for (const auto& ctl : m_pChildList) {
        // A control that is added elsewhere later must not finish this frame's scroll.
        if (gliding) m_engine.stopAllActions(*ctl->GetLayer());
        m_Layer->removeClipped(ctl->GetLayer().get());
    }
    m_fScrollEnds = 0;
    m_Scroll = {};
    m_Model.Clear();
    m_ChildIndex.clear();
    m_nRecords = 0;
    m_nFirstOffGrid = -1;
    m_nCurSel = -1;
    m_nCurCheck = -1;
    m_WindowKey.reset();
    m_nAddCroIndex = 1;
    m_nAddVerIndex = 1;
    m_AddPos = {0, 0};
    m_nCurCIndex = 0;
    m_nCurVIndex = 0;
    m_MaxVerIndexInCro.fill(0);
    m_pChildList.clear();
    m_pCurSelCtl.reset();
    m_pCurCheckCtl.reset();
}

void TVFrame::ShowTest() {
    if (m_pTestImg) m_Layer->removeChild(m_pTestImg.get());
    m_pTestImg = engine::Sprite::create(m_engine.textures, "Common/TestImg.png");
    m_pTestImg->setAnchorPoint({0, 0});
    m_pTestImg->setPosition(m_CtlPos);
    engine::Size s = m_pTestImg->contentSize();
    if (s.width > 0 && s.height > 0)
        m_pTestImg->setScale(m_CtlSize.width / s.width, m_CtlSize.height / s.height);
    m_Layer->addChild(m_pTestImg, -1); // behind the clipped content
}
