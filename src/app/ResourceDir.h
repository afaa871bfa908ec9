#pragma once

#include <string>

// Where the shipped pictures are when --res names none. An installed portal finds them
// beside itself (PREFIX/bin/portal finds PREFIX/share/portal/res, wherever the package was
// unpacked); a portal run from its build tree, in the build's own res folder.
std::string defaultResourceDir(const std::string& buildResDir);
