#include "toolkit/FrameModel.h"

int FrameModel::Add(FrameItem item, bool focusable, TVCtlBasePtr ctl) {
    const auto& g = item.grid;
    m_Places.push_back(Place{item.id, g.CroIndex, g.VerIndex, GridSpanEnd(g.CroIndex, g.CroSpace),
                             GridSpanEnd(g.VerIndex, g.VerSpace), focusable});
    m_Items.push_back(std::move(item));
    m_nFocusable += focusable;
    m_PageOwned.push_back(ctl != nullptr);
    m_Ctls.push_back(std::move(ctl));
    return static_cast<int>(m_Items.size()) - 1;
}

void FrameModel::Clear() {
    m_Items.clear();
    m_Places.clear();
    m_Ctls.clear();
    m_PageOwned.clear();
    m_nFocusable = 0;
}

int FrameModel::FindFocusable(int row, int column) const {
    for (std::size_t i = 0; i < m_Places.size(); ++i)
        if (m_Places[i].focusable && m_Places[i].Includes(row, column)) return static_cast<int>(i);
    return -1;
}

int FrameModel::FindById(int id, bool focusableOnly) const {
    for (std::size_t i = 0; i < m_Places.size(); ++i)
        if (m_Places[i].id == id && (!focusableOnly || m_Places[i].focusable)) return static_cast<int>(i);
    return -1;
}
