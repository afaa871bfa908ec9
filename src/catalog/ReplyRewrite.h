#pragma once

#include <string>

namespace catalog {

// Ways to spoil a reply that still arrives whole with a 200: what a careless or hostile
// service sends, so that the portal's screens can be tried against it.
struct Rewrite {
    bool badUtf8 = false;     // every text and member name (but addresses) gains bytes that are not UTF-8
    int longTitleBytes = 0;   // the first name or title member grows to this many bytes
    int manyTiles = 0;        // the first list of records grows to this many by repeating them
    std::string numbers;      // every number member becomes this JSON number, written as given
    bool bigPicture = false;  // a picture's header declares 60000 × 60000 pixels

    bool any() const { return badUtf8 || longTitleBytes > 0 || manyTiles > 0 || !numbers.empty() || bigPicture; }
};

// The body rewritten; a JSON rewrite leaves a body that is not JSON as it is, a picture
// rewrite leaves a body that is no PNG or JPEG as it is.
std::string rewriteBody(const Rewrite& rewrite, const std::string& body);

// Whether the text is a JSON number as a number member may be written (beyond the range
// of any machine integer too).
bool isJsonNumberText(const std::string& text);

}  // namespace catalog
