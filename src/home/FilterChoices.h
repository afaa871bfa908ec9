#pragma once

#include <span>
#include <string_view>

// The choices the filter overlay offers, per channel. The first entry of every list is
// the choice the overlay starts from.
struct FilterChoices {
    std::span<const std::string_view> types;
    std::span<const std::string_view> regions;
};

// The type and region lists of a channel class; empty lists for a class without a filter.
FilterChoices filterChoicesFor(int classType);
// The same for every channel.
std::span<const std::string_view> filterYears();
std::span<const std::string_view> filterSorts();
