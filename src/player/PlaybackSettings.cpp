#include "player/PlaybackSettings.h"

#include "engine/Log.h"
#include "platform/Json.h"
#include "platform/UserDefault.h"
#include "service/PlayerPreferences.h"

namespace player {

namespace {

// The options of the video settings panel, in its order.
enum Option { kAspect, kDecoding, kQuality, kSkip };

// Each choice as what it hands the player (service::PreferenceOption::values).
std::string_view valueOf(const service::PreferenceOption& option, int choice) {
    return option.values[static_cast<std::size_t>(choice - 1)];
}

void addAspect(std::string_view aspect, PlaybackSettings& settings) {
    if (aspect == "full") {
        // Fills the screen, whatever the picture's own shape.
        settings.mpvOptions.emplace_back("keepaspect", "no");
        return;
    }
    settings.mpvOptions.emplace_back("keepaspect", "yes");
    settings.mpvOptions.emplace_back("video-aspect-override", std::string(aspect));
}

// A stream that offers several qualities (an HLS master list) plays the best variant up to
// the rate of the chosen one; a file of one quality plays as it is.
std::string streamRate(std::string_view quality) {
    if (quality == "sd") return "min";
    if (quality == "hd") return "3000000";
    if (quality == "fullhd") return "8000000";
    return "max";
}

} // namespace

PlaybackSettings readPlaybackSettings(const platform::UserDefault& defaults, engine::Log& log) {
    const service::PreferencePanel& panel = *service::preferencePanel(1);
    std::vector<int> choices(panel.options.size(), 1);
    std::string unknown;
    const std::string key(panel.key);
    const std::string stored = defaults.getString(key);
    const auto list = stored.empty() ? std::nullopt : platform::parseJson(stored);
    if (!stored.empty() && (!list || !list->is_array())) {
        log.write("player: the video settings " + key + " do not read (" + stored.substr(0, 80) +
                  "); playing with the defaults");
    } else if (list) {
        for (std::size_t i = 0; i < panel.options.size(); ++i) {
            const service::PreferenceOption& option = panel.options[i];
            const auto choice = i < list->size() ? platform::wholeNumber((*list)[i]) : std::nullopt;
            if (choice && *choice >= 1 && *choice <= option.count) {
                choices[i] = static_cast<int>(*choice);
                continue;
            }
            if (!unknown.empty()) unknown += ", ";
            const std::string given = i < list->size() ? platform::toJsonText((*list)[i]).substr(0, 40) : "missing";
            unknown += std::string(option.name) + " " + given + " → " + std::string(option.texts[0]);
        }
    }
    if (!unknown.empty()) log.write("player: unknown video settings play with their defaults: " + unknown);

    PlaybackSettings settings;
    addAspect(valueOf(panel.options[kAspect], choices[kAspect]), settings);
    settings.mpvOptions.emplace_back("hwdec",
                                     valueOf(panel.options[kDecoding], choices[kDecoding]) == "hardware" ? "auto-safe" : "no");
    settings.mpvOptions.emplace_back("hls-bitrate", streamRate(valueOf(panel.options[kQuality], choices[kQuality])));
    settings.skipOpeningAndEnding = valueOf(panel.options[kSkip], choices[kSkip]) == "yes";
    return settings;
}

} // namespace player
