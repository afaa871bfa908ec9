/*
 * Holds a frame's grid place, its per-row column limits and its current and chosen items, and
 * sends its events. Selecting or choosing by id looks up a focusable item in the model, takes the
 * mark off the old control, makes the new one if needed and marks it. Index and control pointer of
 * each are set together through SetCurrent and SetChosen.
 */
#include "toolkit/TVFrame.h"

#include "shell/Definitions.h"
#include "toolkit/IdText.h"

TVFramePtr CreateTVFrame(engine::Engine& engine) { return std::make_shared<TVFrame>(engine); }

TVFrame::TVFrame(engine::Engine& engine) : m_engine(engine), m_Layer(engine::ClippingLayer::create()) {}

bool TVFrame::SetCtlType(int type) {
    m_nCtlType = type;
    return true;
}

bool TVFrame::SetCtlType(const std::string& type) {
    auto value = ParseIdText(type);
    if (!value) return false;
    return SetCtlType(*value);
}

void TVFrame::SetIndexInfo(int croIndex, int verIndex, int croSpace, int verSpace) {
    m_nCroIndex = croIndex;
    m_nVerIndex = verIndex;
    m_nCroSpace = croSpace;
    m_nVerSpace = verSpace;
}

// Both ends count: a frame over rows 2 to 3 and columns 1 to 4 includes (3, 4) but not (4, 1).
bool TVFrame::IncludeIndex(int row, int column) const {
    return GetMinCroIndex() <= row && row <= GetMaxCroIndex() && GetMinVerIndex() <= column &&
           column <= GetMaxVerIndex();
}

int TVFrame::GetMaxVerIndexInCro(int row) const {
    if (row < 1 || row > Max_CroIndex) return 0;
    return m_MaxVerIndexInCro[static_cast<std::size_t>(row - 1)];
}

void TVFrame::SetMaxVerIndexInCro(int row, int value) {
    // Rows past the table (a list longer than 32 rows) are not recorded: the focus never
    // goes below row 32.
    if (row < 1 || row > Max_CroIndex) return;
    m_MaxVerIndexInCro[static_cast<std::size_t>(row - 1)] = value;
}

// Keeps the larger value: with 4 recorded, 3 changes nothing and 6 replaces it.
void TVFrame::RaiseMaxVerIndexInCro(int row, int value) {
    if (value > GetMaxVerIndexInCro(row)) SetMaxVerIndexInCro(row, value);
}

// Finds unfocusable items too, unlike FindFocusableById.
TVCtlBasePtr TVFrame::GetCtl(int ctlId) const {
    const int index = m_Model.FindById(ctlId, false);
    return index < 0 ? nullptr : m_Model.Ctl(index);
}

const FrameItem* TVFrame::GetItem(int ctlId) const {
    const int index = m_Model.FindById(ctlId, false);
    return index < 0 ? nullptr : &m_Model.Item(index);
}

// Leaves the highlight to the caller; -1 clears both members.
void TVFrame::SetCurrent(int index) {
    m_nCurSel = index;
    m_pCurSelCtl = index < 0 ? nullptr : EnsureCtl(index);
}

void TVFrame::SetChosen(int index) {
    m_nCurCheck = index;
    m_pCurCheckCtl = index < 0 ? nullptr : EnsureCtl(index);
}

bool TVFrame::SetSelectCtl(int ctlId) {
    // Keeps the frame alive until the return, whatever the calls below release. The frame must
    // already be owned by a shared_ptr, or this throws.
    auto self = shared_from_this();
    if (ctlId <= 0 && m_pCurSelCtl) {
        // Moved out first, since SetCurrent clears the member and the control is still needed to
        // turn its highlight off.
        auto old = std::move(m_pCurSelCtl);
        SetCurrent(-1);
        old->SetSelect(false);
        RefreshWindow();
        return true;
    }
    const int found = FindFocusableById(ctlId);
    // Leaves before anything changes, so an unknown id keeps the present focus.
    if (found < 0) return false;
    // Off before on, so that selecting the current item again still ends with it lit.
    if (m_pCurSelCtl) m_pCurSelCtl->SetSelect(false);
    SetCurrent(found);
    m_pCurSelCtl->SetSelect(true);
    m_nCurCIndex = m_pCurSelCtl->GetMinCroIndex();
    m_nCurVIndex = m_pCurSelCtl->GetMinVerIndex();
    CheckAndMove();
    return true;
}

bool TVFrame::SetSelectCtl(const std::string& ctlId) {
    auto value = ParseIdText(ctlId);
    if (!value) return false;
    return SetSelectCtl(*value);
}

// Works like SetSelectCtl, but leaves the focus and its grid position alone. The window is
// refreshed because the chosen item is part of what it is worked out from.
bool TVFrame::SetCheckCtl(int ctlId) {
    if (ctlId <= 0 && m_pCurCheckCtl) {
        auto old = std::move(m_pCurCheckCtl);
        SetChosen(-1);
        old->SetCheck(false);
        RefreshWindow();
        return true;
    }
    const int found = FindFocusableById(ctlId);
    if (found < 0) return false;
    if (m_pCurCheckCtl) m_pCurCheckCtl->SetCheck(false);
    SetChosen(found);
    m_pCurCheckCtl->SetCheck(true);
    RefreshWindow();
    return true;
}

void TVFrame::SendKeyEvent(int keyType, int frameId, int ctlId) {
    // A copy: the callback may replace itself, or drop the last hold on this frame.
    auto callback = m_KeyEventCallBack;
    if (callback) callback(keyType, frameId, ctlId);
}

// Frames of other types drop the event silently. The callback is copied for the same reason as in
// SendKeyEvent.
void TVFrame::SendEndCallBack(int frameId, int ctlId) {
    if (m_nCtlType != enFrameType_Normal) return;
    auto callback = m_EndCallBack;
    if (callback) callback(frameId, ctlId);
}
