/*
 * Keeps a screen's frames in one list, along with the focused frame, the current grid cell and a
 * table of the largest column covered in each row. Adding a frame raises the table, and the arrow
 * keys read it to limit the column before FindFrame looks for a neighbour. Focus changes made here
 * set the cell and current frame first, then select the new frame, whose selection can send an
 * event.
 */
#include "toolkit/TVMainFrame.h"

#include <algorithm>

#include "engine/Engine.h"

// The layer's back link needs a shared_ptr to the main frame, which does not exist yet inside the
// constructor, so it is set here.
TVMainFramePtr CreateTVMainFrame(engine::Engine& engine) {
    auto main = std::make_shared<TVMainFrame>(engine);
    main->m_Layer->setMainFrame(main);
    return main;
}

TVMainFrame::TVMainFrame(engine::Engine& engine) : m_engine(engine), m_Layer(std::make_shared<MainFrameLayer>()) {
    m_Layer->setAnchorPoint({0, 0});
    m_Layer->setPosition({0, 0});
}

int TVMainFrame::GetMaxVerIndexInCro(int row) const {
    if (row < 1 || row > Max_CroIndex) return 0;
    return m_MaxVerIndexInCro[static_cast<std::size_t>(row - 1)];
}

// Values only go up: a frame on rows 2 to 3 reaching column 4 lifts a row at 2 to 4 but leaves one
// at 6. Rows outside the table are cut off.
void TVMainFrame::RaiseRows(const TVFrame& frame) {
    const int first = std::max(frame.GetMinCroIndex(), 1);
    const int last = std::min(frame.GetMaxCroIndex(), Max_CroIndex);
    for (int r = first; r <= last; ++r) {
        int& widest = m_MaxVerIndexInCro[static_cast<std::size_t>(r - 1)];
        widest = std::max(widest, frame.GetMaxVerIndex());
    }
}

void TVMainFrame::AddFrame(const TVFramePtr& frame) {
    if (!frame) return;
    // Selecting the frame may run a callback that drops the last outside owner, so this reference
    // lasts until the return.
    auto self = shared_from_this();
    RaiseRows(*frame);
    m_pFrameList.push_back(frame);
    frame->GetLayer()->setAnchorPoint({0, 0});
    frame->GetLayer()->setPosition({0, 0});
    m_Layer->addChild(frame->GetLayer(), 0);
    // The first frame takes the focus. Asking for "no current frame" rather than "row and
    // column both 0" keeps a frame without a grid place from leaving two frames focused.
    if (!m_pCurFrame) {
        m_nCroIndex = frame->GetMinCroIndex();
        m_nVerIndex = frame->GetMinVerIndex();
        m_pCurFrame = frame;
        frame->SetSelect(true);
    }
}

bool TVMainFrame::RemoveFrame(int frameId) {
    auto it = std::find_if(m_pFrameList.begin(), m_pFrameList.end(),
                           [&](const TVFramePtr& f) { return f->GetCtlID() == frameId; });
    if (it == m_pFrameList.end()) return false;
    TVFramePtr frame = *it;
    m_Layer->removeChild(frame->GetLayer().get());
    m_pFrameList.erase(it);
    return true;
}

TVFramePtr TVMainFrame::GetFrame(int frameId) const {
    for (const auto& frame : m_pFrameList)
        if (frame->GetCtlID() == frameId) return frame;
    return nullptr;
}

// Where frames overlap, the one added first wins.
TVFramePtr TVMainFrame::FindFrame(int row, int column) const {
    for (const auto& frame : m_pFrameList)
        if (frame->IncludeIndex(row, column)) return frame;
    return nullptr;
}

void TVMainFrame::SetBackImage(const std::string& path) {
    if (m_pImgBack) m_Layer->removeChild(m_pImgBack.get());
    m_pImgBack = engine::Sprite::create(m_engine.textures, path);
    m_pImgBack->setAnchorPoint({0, 0});
    m_pImgBack->setPosition({0, 0});
    m_Layer->addChild(m_pImgBack, 0);
}

// Since RaiseRows never lowers a row, the table has to be cleared before it can reflect frames
// that left or shrank.
void TVMainFrame::ResetIndexInfo() {
    m_MaxVerIndexInCro.fill(0);
    for (const auto& frame : m_pFrameList) RaiseRows(*frame);
}

// An unknown id leaves the focus as it was.
void TVMainFrame::SetSelectFrame(int frameId) {
    auto self = shared_from_this();
    TVFramePtr frame = GetFrame(frameId);
    if (!frame) return;
    if (auto old = m_pCurFrame) old->SetSelect(false);
    m_nCroIndex = frame->GetMinCroIndex();
    m_nVerIndex = frame->GetMinVerIndex();
    m_pCurFrame = frame;
    frame->SetSelect(true);
}

void TVMainFrame::SendKeyEvent(int keyType, int frameId, int ctlId) {
    auto callback = m_KeyEventCallBack; // the callback may replace itself while it runs
    if (callback) callback(keyType, frameId, ctlId);
}
