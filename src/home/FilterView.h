#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Forward.h"
#include "toolkit/TVFrame.h"
#include "toolkit/TVMainFrame.h"

namespace engine {
class Engine;
}

class FilterView;
using FilterViewPtr = std::shared_ptr<FilterView>;

// The full-screen overlay of a channel page's filter: four rows of choices (type, region,
// year, order) with a main frame of their own. Each choice entered is reported to the page
// at once, so the list behind the overlay follows; the back key asks the page to close it.
class FilterView : public std::enable_shared_from_this<FilterView> {
public:
    // What the view calls on the channel page that opened it.
    struct Page {
        std::function<void(const std::string& type, const std::string& area, const std::string& year,
                           const std::string& sort)>
            OnFilterSelect;
        std::function<void()> CloseFilteer;
    };

    FilterView(engine::Engine& engine, int classType, Page page);
    FilterView(const FilterView&) = delete;
    FilterView& operator=(const FilterView&) = delete;

    // The home scene's widget handler while the overlay is open: keys go to the view's own
    // main frame.
    void OnArrow(int keyType);
    // The row frames' click callback.
    void OnCommand(int keyType, int frameId, int ctlId);

    engine::LayerPtr m_Layer;
    int m_nClassType;
    TVMainFramePtr m_MainFrame;
    TVFramePtr m_TypeFrame, m_AreaFrame, m_YearFrame, m_SortFrame;
    std::vector<std::string> m_TypeContext, m_AreaContext, m_YearContext, m_SortContext;
    std::string m_SelectType, m_SelectArea, m_SelectYear, m_SelectSort;

    // The order row's tile that sets every row back to its first choice.
    static constexpr int kSortFrameId = 4;
    static constexpr int kClearCtlId = 4;

private:
    friend FilterViewPtr CreateFilterView(engine::Engine& engine, int classType, FilterView::Page page);
    void Build();
    void InitContext();
    void InitFrame();
    void ClearChoices();
    TVFramePtr MakeRow(int id, const char* name, float top);

    engine::Engine& engine_;
    Page page_;
};

// The overlay for a channel class (enCtlClass_DY, _DSJ, _DM or _ZY); any other class
// leaves the rows empty.
FilterViewPtr CreateFilterView(engine::Engine& engine, int classType, FilterView::Page page);
