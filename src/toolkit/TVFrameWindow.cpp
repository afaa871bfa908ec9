// Which items of a frame have controls: those near the screen (what the frame's area shows
// and as much again on either side of it along the scroll), the current and the chosen
// item, and every control a page made itself. Controls come and go as the content scrolls;
// the items' records stay.
#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Engine.h"
#include "shell/Definitions.h"
#include "toolkit/TVFrame.h"

namespace {
constexpr double kGlideSeconds = 0.1; // as long as the scroll the new controls join

// The first index in [lo, hi) for which `before` no longer holds; `before` holds on a
// prefix of the range.
template <class Pred>
int FirstNotBefore(int lo, int hi, Pred before) {
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (before(mid)) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}
} // namespace

engine::Vec2 TVFrame::StoredPos(int index) const {
    if (const auto& ctl = m_Model.Ctl(index)) return ctl->GetCtlPos();
    return m_Model.Item(index).pos + m_Scroll;
}

bool TVFrame::Scrolls() const { return m_nCtlType == enFrameType_Normal || m_nCtlType == enFrameType_SingleLine; }

std::vector<int> TVFrame::WindowItems() const {
    const int count = static_cast<int>(m_Model.size());
    std::vector<int> order;
    if (!Scrolls()) {
        // Nothing scrolls into view: every item is near. Drawn last is drawn on top, so a
        // pile keeps the controls of those that show.
        for (int i = count - 1; i >= 0; --i) order.push_back(i);
    } else {
        const bool rows = m_nCtlType == enFrameType_Normal;
        const int end = rows && m_nFirstOffGrid >= 0 ? m_nFirstOffGrid : count;
        // Along the scroll the stored places only ever grow (a row) or shrink (a grid), so
        // the items near the screen are one run of the list.
        const float extent = rows ? m_CtlSize.height : m_CtlSize.width;
        const float cell = rows ? m_nChildSize.height : m_nChildSize.width;
        // While a scroll glides, the content is drawn behind its places: what is drawn near
        // the area counts as near too. A jump across the list (a page asking for an item
        // far away) passes too quickly to show what it passes: only its ends have controls.
        const engine::Vec2 lag = GlideLag();
        float behind = rows ? -lag.y : -lag.x;
        if (std::abs(behind) > 2 * extent) behind = 0;
        const float low = -extent + std::min(0.0f, behind), high = 2 * extent + std::max(0.0f, behind);
        auto before = [&](float edge, bool upper) {
            return [this, rows, cell, edge, upper](int i) {
                const engine::Vec2 p = StoredPos(i);
                if (rows) return upper ? p.y >= edge : p.y + cell > edge;
                return upper ? p.x + cell <= edge : p.x < edge;
            };
        };
        int lo, hi, shownLo, shownHi;
        if (rows) {
            lo = FirstNotBefore(0, end, before(high, true));
            hi = FirstNotBefore(lo, end, before(low, false));
            shownLo = FirstNotBefore(lo, hi, before(extent, true));
            shownHi = FirstNotBefore(shownLo, hi, before(0, false));
        } else {
            lo = FirstNotBefore(0, end, before(low, true));
            hi = FirstNotBefore(lo, end, before(high, false));
            shownLo = FirstNotBefore(lo, hi, before(0, true));
            shownHi = FirstNotBefore(shownLo, hi, before(extent, false));
        }
        // A short list is made whole, and a long one keeps as many controls near what shows:
        // a few dozen controls cost little, and a list that fits in them behaves in every
        // way as it did when every item had its control.
        while (hi - lo < kMinWindowCtls && (lo > 0 || hi < end)) {
            if (lo > 0) --lo;
            if (hi < end && hi - lo < kMinWindowCtls) ++hi;
        }
        // What shows first, then outwards: the order in which a scroll brings them in.
        for (int i = shownLo; i < shownHi; ++i) order.push_back(i);
        for (int d = 1; shownLo - d >= lo || shownHi - 1 + d < hi; ++d) {
            if (shownLo - d >= lo) order.push_back(shownLo - d);
            if (shownHi - 1 + d < hi) order.push_back(shownHi - 1 + d);
        }
    }
    std::erase_if(order, [this](int i) { return m_Model.IsPageOwned(i); });
    if (order.size() > kMaxWindowCtls) {
        order.resize(kMaxWindowCtls);
        if (!m_bWindowLogged) {
            m_bWindowLogged = true;
            m_engine.log.write("TVFrame " + std::to_string(m_nCtlID) + ": items without a control: more than " +
                               std::to_string(kMaxWindowCtls) + " near the screen");
        }
    }
    return order;
}

void TVFrame::RefreshWindow(engine::Vec2 shift) {
    if (m_nRecords == 0) return; // every control is a page's own
    const WindowKey key{m_Scroll, m_Model.size(), m_nCurSel, m_nCurCheck};
    if (m_WindowKey == key) return;
    m_WindowKey = key;

    const std::vector<int> wanted = WindowItems();
    std::vector<int> keep = wanted;
    if (m_nCurSel >= 0) keep.push_back(m_nCurSel);
    if (m_nCurCheck >= 0) keep.push_back(m_nCurCheck);
    std::sort(keep.begin(), keep.end());
    for (std::size_t i = m_ChildIndex.size(); i-- > 0;) {
        const int index = m_ChildIndex[i];
        if (!m_Model.IsPageOwned(index) && !std::binary_search(keep.begin(), keep.end(), index)) DropCtl(index);
    }
    if (shift.x == 0 && shift.y == 0) {
        for (int index : wanted)
            if (!m_Model.Ctl(index)) MakeCtl(index);
        return;
    }
    // The content glides as one: a control made now starts as far behind its place as the
    // others are behind theirs, which is where it would be had it been there all along.
    const engine::Vec2 lag = GlideLag();
    for (int index : wanted)
        if (!m_Model.Ctl(index)) GlideIn(MakeCtl(index), lag);
}

engine::Vec2 TVFrame::GlideLag() const {
    // The current control is near the area, where a Normal grid's tiles glide too.
    const TVCtlBasePtr& ref = m_pCurSelCtl ? m_pCurSelCtl : m_pChildList.empty() ? m_pCurSelCtl : m_pChildList.front();
    if (!ref) return {};
    return ref->GetLayer()->position() - ref->GetCtlPos();
}

void TVFrame::SettleWindow() {
    // A later scroll is still gliding: its own call comes when it is over.
    if (m_engine.clock.seconds() < m_fScrollEnds - 1e-3) return;
    // The content has caught up with its places: what was near only while it was drawn
    // behind them is far now.
    m_WindowKey.reset();
    RefreshWindow();
}

void TVFrame::GlideIn(const TVCtlBasePtr& ctl, engine::Vec2 lag) {
    const engine::Vec2 to = ctl->GetCtlPos();
    const engine::Vec2 from = to + lag;
    const auto& layer = ctl->GetLayer();
    if (m_nCtlType == enFrameType_Normal) {
        if (IsInArea(to) || IsInArea(from)) ctl->SetResident(true);
        if (!IsNearArea(to) && !IsNearArea(from)) return;
    }
    layer->setPosition(from);
    m_engine.runAction(layer, engine::MoveTo(kGlideSeconds, to));
}

const TVCtlBasePtr& TVFrame::EnsureCtl(int index) {
    if (!m_Model.Ctl(index)) MakeCtl(index);
    return m_Model.Ctl(index);
}

TVCtlBasePtr TVFrame::MakeCtl(int index) {
    const FrameItem item = m_Model.Item(index); // the picture callback may add to the list
    auto ctl = CreateTVCtlBase(m_engine);
    ctl->SetCtlID(item.id);
    // The order in which pages make their controls: a Free frame's items bring their own
    // type, set before the texts; a laid-out frame gives its type when it places them.
    const bool ownType = !Scrolls() && m_nCtlType != enFrameType_Script;
    if (ownType) ctl->SetCtlType(item.type);
    ctl->SetCtlKind(item.kind);
    ctl->SetCtlClass(item.ctlClass);
    ctl->SetCtlName(item.name);
    ctl->SetCtlTitle(item.title);
    ctl->SetCtlRemark(item.remark);
    if (!item.grade.empty()) ctl->SetCtlGrade(item.grade);
    ctl->SetIndexInfo(item.grid.CroIndex, item.grid.VerIndex, item.grid.CroSpace, item.grid.VerSpace);
    ctl->SetCtlSize(item.size);
    ctl->SetCtlPos(item.pos + m_Scroll);
    if (!ownType) ctl->SetCtlType(item.type);
    if (m_nCtlType == enFrameType_Normal) ctl->SetResident(IsNearArea(ctl->GetCtlPos()));
    m_Model.SetCtl(index, ctl);
    InsertChild(index, ctl);
    AttachChild(ctl);
    ctl->UpdateCtl();
    if (auto picture = m_PictureCallBack) picture(item, ctl);
    return ctl;
}

void TVFrame::DropCtl(int index) {
    TVCtlBasePtr ctl = m_Model.Ctl(index);
    if (!ctl) return;
    m_engine.stopAllActions(*ctl->GetLayer());
    m_Layer->removeClipped(ctl->GetLayer().get());
    m_Model.SetCtl(index, nullptr);
    const auto at = std::lower_bound(m_ChildIndex.begin(), m_ChildIndex.end(), index);
    const auto offset = at - m_ChildIndex.begin();
    m_ChildIndex.erase(at);
    m_pChildList.erase(m_pChildList.begin() + offset);
}

void TVFrame::InsertChild(int index, const TVCtlBasePtr& ctl) {
    const auto at = std::lower_bound(m_ChildIndex.begin(), m_ChildIndex.end(), index);
    const auto offset = at - m_ChildIndex.begin();
    m_ChildIndex.insert(at, index);
    m_pChildList.insert(m_pChildList.begin() + offset, ctl);
}
