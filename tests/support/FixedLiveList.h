#pragma once

#include <string>

#include "service/LiveList.h"

namespace testing_support {

// The live page's list as a test sets it, for scenes that play live channels without the
// live page.
struct FixedLiveList : LiveList {
    const std::string& TVList() const override { return list; }
    std::string list;
};

} // namespace testing_support
