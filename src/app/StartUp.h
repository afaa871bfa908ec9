#pragma once

#include <string>

namespace engine {
class Engine;
class Log;
} // namespace engine
class LoadingScene;

// The portal's own version text, which the version check reports to the content service.
// It is not the package version text, from which the patch folder takes its name.
inline constexpr const char* version() { return "1.0.0"; }

// The error-trace hook: four log entries around an error of a start-up step.
void errorTrace(engine::Log& log, const std::string& message, const std::string& traceback);

// The start-up routine: fixes the display, then loads and runs the loading scene, with
// every error of those steps written out by the error-trace hook. False when another
// portal holds the data folder: the program is then ended before anything is written.
// `DEBUG` is the host's debug level.
bool runStartUp(engine::Engine& engine, int DEBUG, LoadingScene& loadingScene);
