/*
 * Checks, pair by pair, how platform::encodeForWire turns an address into the form sent.
 */
#include "platform/UrlEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlEncodingTest, EncodesOnlyWhatCannotGoOnTheWire) {
    struct Case {
        const char* address;
        const char* wire;
    };
    // A percent sign followed by two hex digits stays as it is, even in lower case (%2f);
    // otherwise it becomes %25, so "%4" at the end gives "%254".
    const Case cases[] = {
        {"http://h/api/android/lists/movie?id=3&mac=aa:bb", "http://h/api/android/lists/movie?id=3&mac=aa:bb"},
        {"http://h/search/name?key=中", "http://h/search/name?key=%E4%B8%AD"},
        {"http://h/a b", "http://h/a%20b"},
        {"http://h/already%E4%B8%ADdone%2f", "http://h/already%E4%B8%ADdone%2f"},
        {"http://h/100%", "http://h/100%25"},
        {"http://h/%zz%4", "http://h/%25zz%254"},
        {"http://h/tab\there", "http://h/tab%09here"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::encodeForWire(c.address), c.wire) << c.address;
}

} // namespace
