#pragma once

#include "catalog/CatalogServer.h"

#include <string>
#include <vector>

namespace catalog {

struct CommandLine {
    ServerOptions server;
    std::string portFile;  // write the bound port here once listening
    std::string publicKeyFile;  // write the update signing key's public half here
    bool help = false;
};

// Parses the arguments after the program name. Returns false with a message on error.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

std::string usage();

}  // namespace catalog
