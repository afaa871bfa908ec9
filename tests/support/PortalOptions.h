#pragma once

#include <string>

#include <gtest/gtest.h>

#include "HeadlessEngine.h"
#include "app/Options.h"

namespace testing_support {

// A portal as tests run it: headless, on virtual time, talking to `serviceUrl`, with the
// shipped pictures and its data in a fresh folder named after the test.
inline Options headlessPortalOptions(const std::string& serviceUrl) {
    Options o;
    o.headless = true;
    o.virtualTime = true;
    o.serviceUrl = serviceUrl;
    o.dataDir = temporaryDir(currentTestName());
    o.resourceDir = resourceDir();
    return o;
}

} // namespace testing_support
