#pragma once

#include <cstddef>
#include <vector>

#include "toolkit/FrameItem.h"
#include "toolkit/TVCtlBase.h"

// Every item of a frame, in the order it was added: its record, its place on the frame's
// grid, and its control while it has one. The focus rules search the places, which are
// kept apart from the records so that a search over a long list reads little memory.
class FrameModel {
public:
    // More items than any list the service sends (its replies are capped at 4 MiB), few
    // enough that a reply made of nothing but empty items cannot take the box's memory.
    static constexpr std::size_t kMaxItems = 32768;

    struct Place {
        int id = 0;
        int row = 0, column = 0, lastRow = 0, lastColumn = 0;
        bool focusable = false;
        bool Includes(int r, int c) const { return row <= r && r <= lastRow && column <= c && c <= lastColumn; }
    };

    std::size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    bool full() const { return m_Items.size() >= kMaxItems; }
    bool HasFocusable() const { return m_nFocusable > 0; }

    // A page's own control (`ctl` set) stays for as long as the item; otherwise the frame
    // makes and drops the item's control as it comes near the screen and goes again.
    int Add(FrameItem item, bool focusable, TVCtlBasePtr ctl = nullptr);
    void Clear();

    const FrameItem& Item(int index) const { return m_Items[static_cast<std::size_t>(index)]; }
    const Place& PlaceOf(int index) const { return m_Places[static_cast<std::size_t>(index)]; }
    const TVCtlBasePtr& Ctl(int index) const { return m_Ctls[static_cast<std::size_t>(index)]; }
    void SetCtl(int index, TVCtlBasePtr ctl) { m_Ctls[static_cast<std::size_t>(index)] = std::move(ctl); }
    bool IsPageOwned(int index) const { return m_PageOwned[static_cast<std::size_t>(index)]; }

    // The first item, in list order, that fits; -1 when none does.
    int FindFocusable(int row, int column) const;
    int FindById(int id, bool focusableOnly) const;

private:
    std::vector<FrameItem> m_Items;
    std::vector<Place> m_Places;
    std::vector<TVCtlBasePtr> m_Ctls;
    std::vector<bool> m_PageOwned;
    int m_nFocusable = 0;
};
