/*
 * Checks how the server treats the request itself: how it decodes queries, which errors it answers
 * with and what it ignores. Requests are sent as raw text, so bytes that an HTTP client library
 * would encode or refuse arrive as written. Errors must keep one form, a JSON body whose errorcode
 * repeats the HTTP status, with 400 for input that cannot be understood and 404 for a well-formed
 * request that names nothing.
 */
#include "TestPeer.h"

namespace catalog {
namespace {

using nlohmann::json;
using test::bodyOf;
using test::rawExchange;
using test::rawGet;
using test::statusOf;

using RequestHandling = test::SharedServerTest;

TEST_F(RequestHandling, RawAndPercentEncodedUtf8QueriesGiveTheSameReply) {
    struct Case {
        std::string raw, encoded;
    };
    const Case cases[] = {
        {"/api/android/lists/movie?classify=动作猛片&index=0&mac=AA",
         "/api/android/lists/movie?classify=%E5%8A%A8%E4%BD%9C%E7%8C%9B%E7%89%87&index=0&mac=AA"},
        {"/api/android/lists/teleplay?classify=无&classifySub1=按热门排序&classifySub2=全部&classifySub3=大陆&classifySub4=全部&index=20",
         "/api/android/lists/teleplay?classify=%E6%97%A0&classifySub1=%E6%8C%89%E7%83%AD%E9%97%A8%E6%8E%92%E5%BA%8F"
         "&classifySub2=%E5%85%A8%E9%83%A8&classifySub3=%E5%A4%A7%E9%99%86&classifySub4=%E5%85%A8%E9%83%A8&index=20"},
        {"/api/android/lists/live?classify=体育竞技&index=0", "/api/android/lists/live?classify=%e4%bd%93%e8%82%b2%e7%ab%9e%e6%8a%80&index=0"},
    };
    for (const Case& c : cases) {
        // Both spellings must decode to the same query. The first case spells 动 as %E5%8A%A8, its
        // three UTF-8 bytes, and the last one uses lower-case hex digits, which count the same.
        const std::string a = rawGet(server_->port(), c.raw), b = rawGet(server_->port(), c.encoded);
        ASSERT_EQ(statusOf(a), 200) << a.substr(0, 300);
        ASSERT_EQ(statusOf(b), 200) << b.substr(0, 300);
        EXPECT_EQ(bodyOf(a), bodyOf(b));
        const json j = json::parse(bodyOf(a));
        // Two replies that both misread the query would also be equal, so the list must have
        // matches as well. The total counts the whole list, not the slice at the given index.
        EXPECT_GT(j["total"].get<int>(), 0) << c.raw << " must be understood, not just answered";
    }
}

TEST_F(RequestHandling, MalformedRequestsGetA400WithAJsonError) {
    const std::string targets[] = {
        "/api/android/lists/movie?index=abc",
        "/api/android/lists/movie?index=-5",
        "/api/android/lists/movie?index=99999999999999999999",
        "/api/android/info/movie?id=",
        "/api/android/info/movie",
        "/api/android/info/teleplay?id=12x",
        "/api/android/play?id=20001&index=0",
        "/api/android/search/name?key=X&class=9&index=0",
        "/api/android/search/name?key=%FF%FE&class=0&index=0",
        "/api/android/lists/movie?classify=%C3&index=0",
        "/img/10x10/title/10001.jpg",
        "/img/4000x300/title/10001.jpg",
    };
    // The targets cover a value that is no number, negative, too large for 64 bits, empty,
    // missing, followed by a letter or out of range, then bytes that are not UTF-8 and a character
    // cut off after its first byte. The last two ask for picture sizes outside the allowed range.
    // Index 0 is wrong for play because episodes start at 1, though it is the normal start of a
    // list.
    for (const std::string& t : targets) {
        const std::string r = rawGet(server_->port(), t);
        EXPECT_EQ(statusOf(r), 400) << t << "\n" << r.substr(0, 300);
        const json j = json::parse(bodyOf(r), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << t << ": " << bodyOf(r);
        EXPECT_EQ(j["errorcode"], 400);
        EXPECT_TRUE(j["error"].is_string());
    }
}

TEST_F(RequestHandling, BrokenRequestLinesAndUnknownAddressesAreAnsweredNotCrashedOn) {
    struct Case {
        std::string bytes;
        int status;
    };
    // The NUL is appended as a single character, because a string built from one literal would end
    // there and lose the rest of the request.
    const Case cases[] = {
        {"GARBAGE\r\n\r\n", 400},
        {"GET\r\n\r\n", 400},
        {"GET /api/android/user/profile HTTP/9.9 extra words\r\n\r\n", 400},
        {std::string("GET /api/android/") + '\0' + "x HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 400},
        {"GET /no/such/address HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 404},
        {"GET /api/android/lists/documentary?index=0 HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 404},
        {"GET /img/100x100/title/1.jpg HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 404},
        {"GET /media/10001/2.avi HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 404},
        {"POST /api/android/user/profile HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc", 404},
    };
    for (const Case& c : cases) {
        const std::string r = rawExchange(server_->port(), c.bytes);
        EXPECT_EQ(statusOf(r), c.status) << c.bytes << "\n" << r.substr(0, 300);
        const json j = json::parse(bodyOf(r), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << c.bytes << ": " << bodyOf(r);
        // A missing errorcode reads as 0 and so fails the comparison with the expected status.
        EXPECT_EQ(j.value("errorcode", 0), c.status);
    }
    // And the service still answers.
    EXPECT_EQ(statusOf(rawGet(server_->port(), "/api/android/recommend/index")), 200);
}

TEST_F(RequestHandling, UnknownParametersAndTheDeviceIdAreIgnored) {
    const std::string plain = bodyOf(rawGet(server_->port(), "/api/android/lists/cartoon?classify=全部&index=0"));
    const std::string withMac =
        bodyOf(rawGet(server_->port(), "/api/android/lists/cartoon?classify=全部&index=0&mac=00:11:22:33:44:55&foo=bar"));
    EXPECT_EQ(plain, withMac);
    // Two empty bodies would be equal too, so the comparison counts only when there is something
    // to compare.
    EXPECT_FALSE(plain.empty());
}

}  // namespace
}  // namespace catalog
