#pragma once

#include <string>

// Where the shipped pictures are when --res names none. An installed portal finds them
// beside itself (PREFIX/bin/portal finds PREFIX/share/portal/res, wherever the package was
// unpacked); a portal run from its build tree, in the build's own res folder.
std::string defaultResourceDir(const std::string& buildResDir);

// Whether `folder` is a folder of the shipped pictures: empty when it is, else the one line
// that tells the operator which folder was given and what it lacks. Without them every
// screen would run blank, with a line per picture.
std::string checkShippedPictures(const std::string& folder);
