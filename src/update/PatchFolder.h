#pragma once

#include <string>

#include "platform/ArchiveUnpack.h"

// Unpacks a patch archive into the versioned patch folder as one step. The folder is
// copied beside itself, the archive is unpacked into the copy and the copy is swapped
// into place, so that earlier patches' files stay and a patch refused or failing half-way
// leaves the folder exactly as it was. False with a reason in `error`.
bool applyPatch(const std::string& archivePath, const std::string& patchFolder, const platform::UnpackLimits& limits,
                std::string* error = nullptr);
