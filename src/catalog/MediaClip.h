#pragma once

#include <string>
#include <vector>

namespace catalog {

// Wraps JPEG frames into a Motion-JPEG AVI file, which common players play as it is: the
// demo's play addresses then name something that really plays.
std::string motionJpegAvi(const std::vector<std::string>& jpegFrames, int width, int height, int framesPerSecond);

}  // namespace catalog
