#pragma once

#include <array>
#include <string>

#include "engine/Forward.h"

class HomeScene_GeRen;
class PageHost;

// The category list of the personal page: a drop-down button at the top right that shows
// how many entries of the shown list belong to each content kind and filters the grid by
// kind. It is drawn as plain pictures and labels and takes the keys while the page's
// filter frame has the focus. Its layer also carries the title of the shown list.
class classify {
public:
    static constexpr int kRowCount = 6;
    // Vertical distance between two rows of the open list.
    static constexpr float kRowStep = 39;

    classify(engine::Engine& engine, PageHost& host, HomeScene_GeRen& page) : engine_(engine), host_(host), page_(page) {}

    // Builds the layer anew, with the list closed on row 1, and returns it.
    engine::LayerPtr create();
    // Counts in the order 全部, 电影, 电视剧, 动漫, 综艺, 直播.
    void SetItemInfo(int all, int movies, int series, int animation, int variety, int live);
    void OnArrowBegin();
    void OnArrow(int keyType);

    struct Row {
        const char* name;
        int count = 0;
    };
    // The text a row shows: its name and its count, "电影(3)".
    std::string rowText(int row) const;

    bool BtnLock = true;
    int nRecordLocation = 1;
    std::array<Row, kRowCount> type{{{"全部"}, {"电影"}, {"电视剧"}, {"动漫"}, {"综艺"}, {"直播"}}};
    std::string classType = "history";

    engine::LayerPtr m_pLayer;
    engine::LabelPtr pHistory;
    engine::SpritePtr ClassifySel;
    engine::LabelPtr Content;
    engine::SpritePtr displayFrame;
    std::array<engine::SpritePtr, kRowCount> m_pRowBG;
    std::array<engine::LabelPtr, kRowCount> m_pRowText;

private:
    void OnArrowClosed(int keyType);
    void OnArrowOpen(int keyType);
    void showRows(bool shown);
    void placeHighlight();

    engine::Engine& engine_;
    PageHost& host_;
    HomeScene_GeRen& page_;
};
