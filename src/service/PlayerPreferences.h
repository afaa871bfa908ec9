#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class UserDefault;
}

// The viewer's playback preferences: what the settings page offers and keeps in the user
// defaults, and how each choice reaches the player, as a plain value in its environment.
namespace service {

inline constexpr int kMaxPreferenceValues = 4;

struct PreferenceOption {
    std::string_view name;     // as the settings page shows it
    std::string_view variable; // the player's environment variable
    int count;                 // how many values it has
    std::array<std::string_view, kMaxPreferenceValues> texts;  // shown, by choice from 1
    std::array<std::string_view, kMaxPreferenceValues> values; // handed to the player, by choice from 1
};

struct PreferencePanel {
    std::string_view key; // the user-defaults key of its list of choices
    std::span<const PreferenceOption> options;
};

// Set once the defaults of both panels have been written.
inline constexpr const char* kSettingUpKey = "isSettingUp";

// Panel 1 (video settings) and 2 (content settings); null for any other number.
const PreferencePanel* preferencePanel(int number);
inline constexpr int kPreferencePanelCount = 2;

// The panel's choices as stored, each counted from 1. A stored list that does not decode,
// is shorter than the panel, or holds a value that is not one of its option's reads as
// the panel's defaults (every option on its first value).
std::vector<int> readChoices(const platform::UserDefault& defaults, const PreferencePanel& panel);
std::vector<int> defaultChoices(const PreferencePanel& panel);
// The stored form: "[1,1,1,1]".
std::string choicesText(const std::vector<int>& choices);

// Every option of every panel as (variable, value), for the player of the next play.
std::vector<std::pair<std::string, std::string>> playerEnvironment(const platform::UserDefault& defaults);

} // namespace service
