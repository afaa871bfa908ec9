/*
 * Builds the list of pages for the home scene, a single entry whose callbacks create the page from
 * the reply and pass events to it; they hold the portal by reference, so it must outlive them.
 */
#include "home/HomePages.h"

#include "app/Portal.h"
#include "shell/Definitions.h"
#include "toolkit/LayoutTables.h"

std::vector<HomePageEntry> registerHomePages(Portal& portal) {
    std::vector<HomePageEntry> pages;
    HomePageEntry tuiJian;
    tuiJian.pageId = TUI_JIAN_ID;
    tuiJian.clientName = "TuiJian";
    tuiJian.create = [&portal](const nlohmann::json* reply) {
        auto& page = portal.homeScene_TuiJian;
        page.Create(ini_frame.data[INI_TUI_JIAN_ID - 1], reply);
        return std::vector<ClientEntry>{ClientEntry{page.GetCenterFrame(), nullptr}};
    };
    tuiJian.onCommand = [&portal](int k, int f, int c) { portal.homeScene_TuiJian.OnCommand(k, f, c); };
    pages.push_back(std::move(tuiJian));
    return pages;
}
