/*
 * Turns the stored choices of two settings panels into environment variables for the player. The
 * tables hold what can be chosen; readChoices() checks a stored list against its panel's table,
 * and playerEnvironment() uses the checked numbers to index that table's values.
 */
#include "service/PlayerPreferences.h"

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/UserDefault.h"

namespace service {

namespace {

// An option's place in its table is its place in the stored list, so reordering rows gives saved
// choices another meaning, and adding a row makes older lists too short, which resets that panel
// to its defaults. The count must match the filled entries, as it is the upper limit for a choice.
constexpr PreferenceOption kVideoOptions[] = {
    {"视频比例", "PORTAL_VIDEO_ASPECT", 4, {"全屏", "1:1", "16:9", "4:3"}, {"full", "1:1", "16:9", "4:3"}},
    {"解码", "PORTAL_DECODING", 2, {"硬解优先", "软解优先"}, {"hardware", "software"}},
    {"清晰度", "PORTAL_QUALITY", 4, {"标清", "高清", "超清", "蓝光"}, {"sd", "hd", "fullhd", "bluray"}},
    {"片头片尾", "PORTAL_SKIP_OPENING", 2, {"跳过", "不跳过"}, {"yes", "no"}},
};

// The content panel keeps its own aspect and decoding choices, apart from the video panel's.
constexpr PreferenceOption kContentOptions[] = {
    {"视频比例", "PORTAL_CONTENT_VIDEO_ASPECT", 4, {"全屏", "1:1", "16:9", "4:3"}, {"full", "1:1", "16:9", "4:3"}},
    {"解码", "PORTAL_CONTENT_DECODING", 2, {"硬解优先", "软解优先"}, {"hardware", "software"}},
    {"切换源", "PORTAL_SOURCE_SWITCH", 2, {"自动切换", "手动切换"}, {"auto", "manual"}},
};

constexpr PreferencePanel kPanels[kPreferencePanelCount] = {
    {"Upcontent1", kVideoOptions},
    {"Upcontent2", kContentOptions},
};

} // namespace

const PreferencePanel* preferencePanel(int number) {
    return number >= 1 && number <= kPreferencePanelCount ? &kPanels[number - 1] : nullptr;
}

std::vector<int> defaultChoices(const PreferencePanel& panel) { return std::vector<int>(panel.options.size(), 1); }

std::vector<int> readChoices(const platform::UserDefault& defaults, const PreferencePanel& panel) {
    auto stored = platform::parseJson(defaults.getString(std::string(panel.key)));
    if (!stored || !stored->is_array() || stored->size() < panel.options.size()) return defaultChoices(panel);
    std::vector<int> choices;
    for (std::size_t i = 0; i < panel.options.size(); ++i) {
        const auto& value = (*stored)[i];
        if (!value.is_number_integer()) return defaultChoices(panel);
        const long long choice = value.get<long long>();
        // One bad entry drops the whole list: [1,3,1,1] for the video panel fails because decoding
        // has only two values.
        if (choice < 1 || choice > panel.options[i].count) return defaultChoices(panel);
        choices.push_back(static_cast<int>(choice));
    }
    return choices;
}

std::string choicesText(const std::vector<int>& choices) { return platform::toJsonText(nlohmann::json(choices)); }

std::vector<std::pair<std::string, std::string>> playerEnvironment(const platform::UserDefault& defaults) {
    std::vector<std::pair<std::string, std::string>> environment;
    for (const auto& panel : kPanels) {
        const std::vector<int> choices = readChoices(defaults, panel);
        for (std::size_t i = 0; i < panel.options.size(); ++i) {
            const PreferenceOption& option = panel.options[i];
            // Choices count from 1 and arrays from 0: video aspect choice 3 takes values[2],
            // "16:9". readChoices() has already kept the index in range.
            environment.emplace_back(option.variable, option.values[static_cast<std::size_t>(choices[i] - 1)]);
        }
    }
    return environment;
}

} // namespace service
