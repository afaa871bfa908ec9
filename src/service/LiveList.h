#pragma once

#include <string>

// The list of live channels a live channel's player is handed: the JSON text of the live
// page's latest list reply, empty until the live page has loaded one in this run. The live
// page keeps it; the movie detail scene asks for it when it plays a channel.
class LiveList {
public:
    virtual ~LiveList() = default;
    virtual const std::string& TVList() const = 0;
};
