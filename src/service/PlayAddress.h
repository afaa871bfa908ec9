#pragma once

#include <string>

#include "shell/Definitions.h"

// Where the play reply of one episode of a title is asked for, and the command row it is
// asked under: by the detail scenes and the episode picker, and by the player when it
// switches live channels.
inline constexpr Command kPlayCommand = Command::BoFang;

std::string playAddress(const std::string& requestHead, long long videoId, int index);
