// The main frame's focus rules: each key goes to the focused frame first; only when that
// frame cannot use an arrow does the focus move to the neighbouring frame.
#include <algorithm>

#include "toolkit/TVMainFrame.h"

void TVMainFrame::SwitchTo(const TVFramePtr& frame) {
    if (auto old = m_pCurFrame) old->SetSelect(false);
    m_pCurFrame = frame;
    frame->SetSelect(true);
}

// Up (step -1) and down (step +1).
bool TVMainFrame::OnEventRowKey(int keyType, int step) {
    auto self = shared_from_this(); // callbacks may drop the screen that owns this
    const bool down = step > 0;
    if (auto current = m_pCurFrame) {
        if (down ? current->OnEventArrowDown() : current->OnEventArrowUp()) {
            SendKeyEvent(keyType, current->GetCtlID(), -1);
            return true;
        }
    }
    if (down ? m_nCroIndex >= Max_CroIndex : m_nCroIndex <= 1) {
        SendKeyEvent(keyType, -1, -1);
        return false;
    }
    if (TVFramePtr current = m_pCurFrame) {
        int first = down ? GridSpanEnd(current->GetMaxCroIndex(), 2) : GridSpanEnd(current->GetMinCroIndex(), 0);
        first = down ? std::max(first, 1) : std::min(first, Max_CroIndex);
        for (int r = first; r >= 1 && r <= Max_CroIndex; r += step) {
            const int widest = GetMaxVerIndexInCro(r);
            if (widest <= 0) continue;
            if (m_nVerIndex > widest) m_nVerIndex = widest;
            if (TVFramePtr next = FindFrame(r, m_nVerIndex)) {
                SwitchTo(next);
                m_nCroIndex = down ? next->GetMaxCroIndex() : next->GetMinCroIndex();
                SendKeyEvent(keyType, next->GetCtlID(), -1);
                return true;
            }
        }
    }
    SendKeyEvent(keyType, -1, -1);
    return false;
}

bool TVMainFrame::OnEventArrowUp() { return OnEventRowKey(kKeyUp, -1); }

bool TVMainFrame::OnEventArrowDown() { return OnEventRowKey(kKeyDown, +1); }

bool TVMainFrame::OnEventArrowLeft() {
    auto self = shared_from_this();
    if (auto current = m_pCurFrame) {
        if (current->OnEventArrowLeft()) {
            SendKeyEvent(kKeyLeft, current->GetCtlID(), -1);
            return true;
        }
    }
    if (m_nVerIndex <= 1) {
        SendKeyEvent(kKeyLeft, -1, -1);
        return false;
    }
    if (TVFramePtr current = m_pCurFrame) {
        if (TVFramePtr next = FindFrame(m_nCroIndex, GridSpanEnd(current->GetMinVerIndex(), 0))) {
            SwitchTo(next);
            m_nVerIndex = next->GetMinVerIndex();
            // The focus also takes one step left inside the new frame when it can; a Script
            // frame hands the key to its widget.
            next->OnEventArrowLeft();
            SendKeyEvent(kKeyLeft, next->GetCtlID(), -1);
            return true;
        }
    }
    SendKeyEvent(kKeyLeft, -1, -1);
    return false;
}

bool TVMainFrame::OnEventArrowRight() {
    auto self = shared_from_this();
    if (auto current = m_pCurFrame) {
        if (current->OnEventArrowRight()) {
            SendKeyEvent(kKeyRight, current->GetCtlID(), -1);
            return true;
        }
    }
    if (GetMaxVerIndexInCro(m_nCroIndex) <= m_nVerIndex) {
        SendKeyEvent(kKeyRight, -1, -1);
        return false;
    }
    if (TVFramePtr current = m_pCurFrame) {
        if (TVFramePtr next = FindFrame(m_nCroIndex, GridSpanEnd(current->GetMaxVerIndex(), 2))) {
            SwitchTo(next);
            m_nVerIndex = next->GetMaxVerIndex();
            SendKeyEvent(kKeyRight, next->GetCtlID(), -1);
            return true;
        }
    }
    SendKeyEvent(kKeyRight, -1, -1);
    return false;
}

bool TVMainFrame::PassOnEnterOrBack(int keyType) {
    auto self = shared_from_this();
    TVFramePtr current = m_pCurFrame;
    if (current && (keyType == kKeyEnter ? current->OnEventEnter() : current->OnEventBlack())) return true;
    // Without any frame the key names no frame: -1, as at the screen's edge.
    SendKeyEvent(keyType, current ? current->GetCtlID() : -1, -1);
    return true;
}

bool TVMainFrame::OnEventEnter() { return PassOnEnterOrBack(kKeyEnter); }

bool TVMainFrame::OnEventBlack() { return PassOnEnterOrBack(kKeyBack); }
