#pragma once

#include <string>

// Where the portal keeps what it writes: the data folder, ending in "/", and the folder of
// downloaded pictures in it. The loading scene fixes both when it is loaded; before that
// they are empty, and nothing is written.
struct Paths {
    std::string WritablePath;
    std::string DownPath;
};
