#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ArchiveUnpack.h"

// Unpacks a patch archive into the versioned patch folder as one step. The folder is
// copied beside itself, the archive is unpacked into the copy and the copy is swapped
// into place, so that earlier patches' files stay and a patch refused or failing half-way
// leaves the folder exactly as it was. False with a reason in `error`.
bool applyPatch(const std::string& archivePath, const std::string& patchFolder, const platform::UnpackLimits& limits,
                std::string* error = nullptr);

// What updates cut short by a kill left beside the patch folders of `dataFolder` and in the
// picture folder: half-made or outgoing copies of a patch folder, the downloaded file.
struct UpdateLeftovers {
    std::vector<std::string> removed; // names, relative to the data folder
    std::uintmax_t bytes = 0;         // what they took on the disk
    std::vector<std::string> restored; // patch folders a kill caught between two renames
};

// Removes them, for a portal that holds the data folder alone: no update can be running.
// A patch folder that a kill caught half-way through a swap without the exchange (the old
// folder moved aside, the new one not yet in its place) is put back first, so that a kill
// never costs the box its patch.
UpdateLeftovers removeUpdateLeftovers(const std::string& dataFolder, const std::string& downloadFile);
