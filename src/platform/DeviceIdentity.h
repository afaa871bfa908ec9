#pragma once

#include <string>

namespace platform {

// The hardware address (aa:bb:cc:dd:ee:ff) of the first network interface, by name
// order, that is not loopback and has a non-zero address; empty text when there is none.
// `netClassDir` is where the kernel lists interfaces (a test points it at a folder of its own).
std::string firstHardwareAddress(const std::string& netClassDir = "/sys/class/net");

} // namespace platform
