#pragma once

#include <string>

// Whether `folder` is a folder of the shipped pictures: empty when it is, else the one line
// that tells the operator which folder was given and what it lacks. Without them every
// screen would run blank, with a line per picture.
std::string checkShippedPictures(const std::string& folder);
