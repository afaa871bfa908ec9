#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/Forward.h"

class HomeScene_ChaZhao;

// The search scene's category box in the top right: closed, it shows the chosen category
// with its number of results; opened with enter, it lists the six categories with the
// counts of the latest reply, and choosing one narrows the results to it.
class classify_find {
public:
    static constexpr int kRows = 6;
    static constexpr std::array<const char*, kRows> kNames{"全部", "电影", "电视剧", "动漫", "综艺", "直播"};

    struct Item {
        std::string name;
        std::string count;
    };

    classify_find(engine::Engine& engine, HomeScene_ChaZhao& scene) : engine_(engine), scene_(scene) {}

    // Builds the box afresh (closed, row 1, no counts) and returns its layer.
    engine::LayerPtr create();
    // The counts of a reply, in the order of the rows.
    void SetItemInfo(const std::string& all, const std::string& movie, const std::string& teleplay,
                     const std::string& cartoon, const std::string& variety, const std::string& live);
    // The box has just gained the focus.
    void OnArrowBegin();
    // A remote key handed on by the search scene while the box has the focus.
    void OnArrow(int keyType);

    // The focus has left the box.
    void HideSelect();
    // A search has been answered: the rows have counts.
    bool HasItemInfo() const { return type.has_value(); }
    // A new search starts in this row's category (1 to 6).
    void ChooseRow(int row);
    // The row whose category the results are in.
    int ChosenRow() const { return m_nChosenRow; }

    // Six rows (name, count as text) once a reply has come.
    std::optional<std::array<Item, kRows>> type;
    int nRecordLocation = 1;
    bool BtnLock = true;
    engine::LabelPtr Content;
    engine::SpritePtr ClassifySel;
    engine::SpritePtr displayFrame;

private:
    void OnArrowClosed(int keyType);
    void OnArrowOpen(int keyType);
    void ShowList(bool shown);
    void MoveHighlight(int row);
    void PlaceRowHighlight();
    std::string RowText(int row) const;

    engine::Engine& engine_;
    HomeScene_ChaZhao& scene_;
    engine::LayerPtr m_pLayer;
    int m_nChosenRow = 1;
    std::array<engine::SpritePtr, kRows> m_pRowBG;
    std::array<engine::LabelPtr, kRows> m_pRowText;
};
