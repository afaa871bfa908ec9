#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "home/ChannelFamily.h"
#include "service/Query.h"
#include "toolkit/PageHost.h"
#include "toolkit/TVFrame.h"

class Request;
namespace engine {
class Engine;
}
class HomeScene;
class Scenes;

// A channel list page of the home scene: a menu of categories on the left and a grid of
// posters, five to a row, that grows slice by slice as the viewer moves down. The movies,
// TV series, animation and variety pages (and, with its own differences, the live page)
// are this one class, each with its row of the family table.
class HomeScene_Channel {
public:
    HomeScene_Channel(engine::Engine& engine, Request& request, HomeScene& homeScene, Scenes& scenes, const ChannelFamily& family);
    virtual ~HomeScene_Channel() = default;
    HomeScene_Channel(const HomeScene_Channel&) = delete;
    HomeScene_Channel& operator=(const HomeScene_Channel&) = delete;

    // The page as the home scene shows it.
    PageEntry pageEntry();

    bool Create();
    const TVFramePtr& GetMenuFrame() const { return frame_menu; }
    const TVFramePtr& GetViewFrame() const { return frame_page; }
    const ChannelFamily& family() const { return family_; }

    void OnCommand(int keyType, int frameId, int ctlId);
    void OnArrow(int keyType, int frameId, int ctlId);
    void OnEnter(int frameId, int ctlId);
    void OnBack(int frameId, int ctlId);
    void OnEndCommand();
    void LoadVideoItem();
    void RequestEnd(const service::Reply& reply);
    void OnFilterSelect(const std::string& type, const std::string& area, const std::string& year,
                        const std::string& sort);
    void CloseFilteer();

    // The address of the next slice of the current list.
    std::string listAddress() const;

    TVFramePtr frame_menu;
    TVFramePtr frame_page;
    TVFramePtr frame_shaixuan;
    int m_FilterType = kMenuMode;
    std::string m_szMainFilter;
    std::string m_szTypeFilter, m_szAreaFilter, m_szYearFilter, m_szSortFilter;
    std::string m_szFilter;
    int m_TotalCount = 0;

    static constexpr int kMenuMode = 1;
    static constexpr int kFilterMode = 2;

protected:
    // Every reply meant for the page that is showing, before its tiles are added.
    virtual void onListReply(const nlohmann::json&) {}

    engine::Engine& engine_;

private:
    void OpenFilter();
    // A new list starts: the grid is emptied and its first slice asked for.
    void StartList(const std::string& labelText);
    void ShowLabel();
    void AddTiles(const nlohmann::json& data);
    void Log(std::string_view what);

    Request& request_;
    HomeScene& homeScene_;
    Scenes& scenes_;
    const ChannelFamily& family_;
    // Counts the lists shown: a reply asked for by an earlier list (or an earlier visit to
    // the page) is dropped, so tiles of two lists never mix.
    unsigned m_nList = 0;
    // The count has been added to the label for this list.
    bool m_bCountShown = false;
};
