// The frame's focus rules: which control each arrow reaches, and the events it sends.
#include <algorithm>

#include "shell/Definitions.h"
#include "toolkit/TVFrame.h"

void TVFrame::MoveFocusTo(int index, int keyType, int newRow, int newColumn) {
    auto self = shared_from_this(); // the event may remove this frame from its screen
    if (m_pCurSelCtl) m_pCurSelCtl->SetSelect(false);
    SetCurrent(index);
    TVCtlBasePtr target = m_pCurSelCtl;
    target->SetSelect(true);
    m_nCurCIndex = newRow;
    m_nCurVIndex = newColumn;
    SendKeyEvent(keyType, m_nCtlID, target->GetCtlID());
    CheckAndMove();
}

// Up (step -1) and down (step +1): the nearest row in that direction holding a focusable
// control at the current column, lowering the column to fit shorter rows on the way.
bool TVFrame::OnEventRowKey(int keyType, int step) {
    const bool down = step > 0;
    if (down && m_nCurCIndex >= Max_CroIndex) {
        SendEndCallBack(m_nCtlID, -1);
        return false;
    }
    if (!down && m_nCurCIndex <= 1) return false;
    if (!m_pCurSelCtl) return false;

    int first = down ? GridSpanEnd(m_pCurSelCtl->GetMaxCroIndex(), 2) : GridSpanEnd(m_pCurSelCtl->GetMinCroIndex(), 0);
    // Start inside the table, so a control placed beyond row 32 can still move up.
    first = down ? std::max(first, 1) : std::min(first, Max_CroIndex);
    for (int r = first; r >= 1 && r <= Max_CroIndex; r += step) {
        const int widest = GetMaxVerIndexInCro(r);
        if (widest <= 0) continue;
        if (m_nCurVIndex > widest) m_nCurVIndex = widest;
        if (const int found = FindFocusable(r, m_nCurVIndex); found >= 0) {
            const auto& place = m_Model.PlaceOf(found);
            MoveFocusTo(found, keyType, down ? place.lastRow : place.row, m_nCurVIndex);
            return true;
        }
    }
    if (down) SendEndCallBack(m_nCtlID, -1);
    return false;
}

// Left (step -1) and right (step +1): only the column next to the current control, on
// the current row; a gap stops the focus.
bool TVFrame::OnEventSideKey(int keyType, int step) {
    const bool right = step > 0;
    if (right && GetMaxVerIndexInCro(m_nCurCIndex) <= m_nCurVIndex) return false;
    if (!right && m_nCurVIndex <= 1) return false;
    if (!m_pCurSelCtl) return false;

    const int column =
        right ? GridSpanEnd(m_pCurSelCtl->GetMaxVerIndex(), 2) : GridSpanEnd(m_pCurSelCtl->GetMinVerIndex(), 0);
    const int found = FindFocusable(m_nCurCIndex, column);
    if (found < 0) return false;
    const auto& place = m_Model.PlaceOf(found);
    MoveFocusTo(found, keyType, m_nCurCIndex, right ? place.lastColumn : place.column);
    return true;
}

bool TVFrame::OnKey(engine::Key key) {
    auto self = shared_from_this(); // the events may remove this frame from its screen
    const std::optional<int> keyType = KeyTypeOf(key);
    if (!keyType || m_Model.empty()) return false;
    if (m_nCtlType == enFrameType_Script) {
        // A widget behind the frame takes every key; the focus stays here.
        SendKeyEvent(*keyType, m_nCtlID, 1);
        return true;
    }
    switch (key) {
    case engine::Key::Up: return OnEventRowKey(*keyType, -1);
    case engine::Key::Down: return OnEventRowKey(*keyType, +1);
    case engine::Key::Left: return OnEventSideKey(*keyType, -1);
    case engine::Key::Right: return OnEventSideKey(*keyType, +1);
    case engine::Key::Enter:
    case engine::Key::Back:
        SendKeyEvent(*keyType, m_nCtlID, m_pCurSelCtl ? m_pCurSelCtl->GetCtlID() : -1);
        return false;
    case engine::Key::Menu: return false;
    }
    return false;
}

void TVFrame::SetSelect(bool flag) {
    auto self = shared_from_this();
    if (flag) {
        if (!m_pCurSelCtl && !m_Model.empty()) SetCurrent(0);
        if (auto ctl = m_pCurSelCtl) {
            ctl->SetSelect(true);
            m_nCurCIndex = ctl->GetMinCroIndex();
            m_nCurVIndex = ctl->GetMinVerIndex();
            SendKeyEvent(kKeySelection, m_nCtlID, ctl->GetCtlID());
            CheckAndMove();
        }
    } else if (auto ctl = m_pCurSelCtl) {
        // The control stays current, so the frame shows it again when it regains the focus.
        ctl->SetSelect(false);
        SendKeyEvent(kKeySelection, m_nCtlID, ctl->GetCtlID());
    }
    m_bSelect = flag;
}
