#pragma once

#include <span>
#include <string_view>

#include "shell/Definitions.h"

// What tells the channel list pages apart: one row of values per page. The movies, TV
// series, animation and variety pages and the live page are one implementation
// (HomeScene_Channel) reading one of these rows.
struct ChannelFamily {
    // The page object's name: the value written to REQUEST_LAYERID, and the prefix of
    // the page's error and request log lines.
    std::string_view pageObject;
    int pageId; // the title id in the page position
    const char* clientName; // the page name under which the home scene routes events
    // The menu entries, top to bottom.
    std::span<const std::string_view> menu;
    // Bottom edge of the first entry in the menu frame; each next entry lies 70 lower.
    float menuTop;
    // The first entry opens the filter overlay rather than listing a category.
    bool filterEntry;
    int menuFrameId, viewFrameId;
    std::string_view menuFrameName, viewFrameName;
    std::string_view listPath;
    // The command row for the list request and the posters (their file prefix).
    Command command;
    int tileType;
    // The tile's title text is the title's description (VideoContext) rather than its name.
    bool titleFromContext;
    // The channel class: the filter lists, and the class in the page position, which
    // picks the detail scene.
    int ctlClass;
    // Two log lines before each list request.
    bool logsRequests;
    // Logged for an enter on a frame or control that is not there.
    std::string_view missingEnterLine;
};

extern const ChannelFamily kMovieFamily;
extern const ChannelFamily kSeriesFamily;
extern const ChannelFamily kAnimationFamily;
extern const ChannelFamily kVarietyFamily;
extern const ChannelFamily kLiveFamily;
