#pragma once

#include <string>

struct ControlAddress;

// The token the control server asks of every request, and where it comes from.
struct ControlToken {
    std::string value; // empty: no token is asked
    std::string file;  // where it is kept, when it was not given
    bool made = false; // made just now: the one time it is shown in the log
    std::string error; // why there is none where one is needed; the server must not start
};

// The name of the token file in the data folder.
inline constexpr const char* kControlTokenFile = "control-token";

// A given token is always asked for. Without one, a server reachable from this machine
// alone asks none; any other keeps a token in the data folder's token file, readable by
// its owner alone, made on the first start and read back on every later one.
ControlToken controlTokenFor(const ControlAddress& address, const std::string& given, const std::string& dataDir);
