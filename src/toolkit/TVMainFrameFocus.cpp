// The main frame's focus rules: each key goes to the focused frame first; only when that
// frame cannot use an arrow does the focus move to the neighbouring frame.
#include <algorithm>

#include "toolkit/TVMainFrame.h"

bool TVMainFrame::OnKey(engine::Key key) {
    auto self = shared_from_this(); // callbacks may drop the screen that owns this
    const std::optional<int> keyType = KeyTypeOf(key);
    if (!keyType) return false;
    switch (key) {
    case engine::Key::Up: return OnEventRowKey(key, *keyType, -1);
    case engine::Key::Down: return OnEventRowKey(key, *keyType, +1);
    case engine::Key::Left: return OnEventSideKey(key, *keyType, -1);
    case engine::Key::Right: return OnEventSideKey(key, *keyType, +1);
    case engine::Key::Enter:
    case engine::Key::Back: return PassOnEnterOrBack(key, *keyType);
    case engine::Key::Menu: return false;
    }
    return false;
}

void TVMainFrame::SwitchTo(const TVFramePtr& frame) {
    if (auto old = m_pCurFrame) old->SetSelect(false);
    m_pCurFrame = frame;
    frame->SetSelect(true);
}

bool TVMainFrame::MayTakeFocus(const TVFrame& frame) const {
    if (!m_bKeepFocusOnATile || frame.GetCtlType() == enFrameType_Script) return true;
    return frame.HasFocusable();
}

bool TVMainFrame::StayInCurrent(int keyType) {
    // As if the frame had been given the focus again: the next arrow starts from its first
    // row and column, so that a frame beside the empty one can still be reached.
    m_nCroIndex = m_pCurFrame->GetMinCroIndex();
    m_nVerIndex = m_pCurFrame->GetMinVerIndex();
    SendKeyEvent(keyType, m_pCurFrame->GetCtlID(), -1);
    return true;
}

bool TVMainFrame::ReportEdge(engine::Key key, int keyType) {
    SendKeyEvent(keyType, -1, -1);
    if (auto edge = m_EdgeCallBack) edge(key); // the screen may replace the callback meanwhile
    return false;
}

// Up (step -1) and down (step +1).
bool TVMainFrame::OnEventRowKey(engine::Key key, int keyType, int step) {
    const bool down = step > 0;
    if (auto current = m_pCurFrame) {
        if (current->OnKey(key)) {
            SendKeyEvent(keyType, current->GetCtlID(), -1);
            return true;
        }
    }
    if (down ? m_nCroIndex >= Max_CroIndex : m_nCroIndex <= 1) return ReportEdge(key, keyType);
    if (TVFramePtr current = m_pCurFrame) {
        int first = down ? GridSpanEnd(current->GetMaxCroIndex(), 2) : GridSpanEnd(current->GetMinCroIndex(), 0);
        first = down ? std::max(first, 1) : std::min(first, Max_CroIndex);
        for (int r = first; r >= 1 && r <= Max_CroIndex; r += step) {
            const int widest = GetMaxVerIndexInCro(r);
            if (widest <= 0) continue;
            if (m_nVerIndex > widest) m_nVerIndex = widest;
            TVFramePtr next = FindFrame(r, m_nVerIndex);
            if (!next) continue;
            if (!MayTakeFocus(*next)) return StayInCurrent(keyType);
            SwitchTo(next);
            m_nCroIndex = down ? next->GetMaxCroIndex() : next->GetMinCroIndex();
            SendKeyEvent(keyType, next->GetCtlID(), -1);
            return true;
        }
    }
    return ReportEdge(key, keyType);
}

// Left (step -1) and right (step +1): only the column next to the current frame, on the
// current row.
bool TVMainFrame::OnEventSideKey(engine::Key key, int keyType, int step) {
    const bool right = step > 0;
    if (auto current = m_pCurFrame) {
        if (current->OnKey(key)) {
            SendKeyEvent(keyType, current->GetCtlID(), -1);
            return true;
        }
    }
    if (right ? GetMaxVerIndexInCro(m_nCroIndex) <= m_nVerIndex : m_nVerIndex <= 1) return ReportEdge(key, keyType);
    if (TVFramePtr current = m_pCurFrame) {
        const int column =
            right ? GridSpanEnd(current->GetMaxVerIndex(), 2) : GridSpanEnd(current->GetMinVerIndex(), 0);
        if (TVFramePtr next = FindFrame(m_nCroIndex, column)) {
            if (!MayTakeFocus(*next)) return StayInCurrent(keyType);
            SwitchTo(next);
            m_nVerIndex = right ? next->GetMaxVerIndex() : next->GetMinVerIndex();
            // Going left, the focus also takes one step left inside the new frame when it
            // can; a Script frame hands the key to its widget. Going right it does not.
            if (!right) next->OnKey(key);
            SendKeyEvent(keyType, next->GetCtlID(), -1);
            return true;
        }
    }
    return ReportEdge(key, keyType);
}

bool TVMainFrame::PassOnEnterOrBack(engine::Key key, int keyType) {
    TVFramePtr current = m_pCurFrame;
    if (current && current->OnKey(key)) return true;
    // Without any frame the key names no frame: -1, as at the screen's edge.
    SendKeyEvent(keyType, current ? current->GetCtlID() : -1, -1);
    return true;
}
