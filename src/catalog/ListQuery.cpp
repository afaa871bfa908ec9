/*
 * Selects titles from the catalogue for one channel's list or for a search, and cuts a list into
 * slices. Filters and menu rules pick the titles, then a sort fixes their order before sliceFrom
 * takes a part. Results hold pointers to the catalogue's own titles, so they are usable only while
 * those titles stay in place.
 */
#include "catalog/ListQuery.h"

#include <algorithm>
#include <cctype>

namespace catalog {

namespace {

// Ties fall back to the lower id, because std::sort does not keep equal elements in order and
// slices of repeated requests must agree. An unknown or empty order means newest first.
void sortBy(std::vector<const Title*>& v, const std::string& order) {
    auto byUpdated = [](const Title* a, const Title* b) {
        return a->updated != b->updated ? a->updated > b->updated : a->id < b->id;
    };
    if (order == kSortHot)
        std::sort(v.begin(), v.end(), [](const Title* a, const Title* b) {
            return a->hot != b->hot ? a->hot > b->hot : a->id < b->id;
        });
    else if (order == kSortGrade)
        std::sort(v.begin(), v.end(), [](const Title* a, const Title* b) {
            return a->grade != b->grade ? a->grade > b->grade : a->id < b->id;
        });
    else
        std::sort(v.begin(), v.end(), byUpdated);
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The sort and filter choices in req count only when classify is kNone; the other branches ignore
// them and list newest first.
std::vector<const Title*> listTitles(const Catalogue& cat, const ChannelRules& rules, const ListRequest& req) {
    std::vector<const Title*> out;
    const auto all = cat.ofClass(rules.cls);
    if (req.classify.empty() || req.classify == kAll) {
        out = all;
    } else if (req.classify == kNone) {
        for (const Title* t : all)
            if (matchesType(*t, req.type) && matchesRegion(*t, req.region) && matchesYear(*t, req.year))
                out.push_back(t);
        sortBy(out, req.sort);
        return out;
    } else {
        // A category this channel does not have lists nothing rather than everything.
        for (const MenuRule& rule : rules.menu)
            if (rule.name == req.classify)
                for (const Title* t : all)
                    if (matchesMenu(*t, rule)) out.push_back(t);
    }
    sortBy(out, kSortUpdated);
    return out;
}

std::vector<const Title*> sliceFrom(const std::vector<const Title*>& all, int index) {
    if (index < 0 || static_cast<size_t>(index) >= all.size()) return {};
    const auto first = all.begin() + index;
    // Compares what is left, so the end never passes all.end(): with 45 titles, index 40 yields
    // the last 5.
    const auto last = all.size() - static_cast<size_t>(index) > static_cast<size_t>(kSliceSize) ? first + kSliceSize : all.end();
    return {first, last};
}

SearchResult searchByInitials(const Catalogue& cat, const std::string& key, int cls) {
    SearchResult r;
    const std::string k = upper(key);
    std::vector<const Title*> hits;
    for (const Title& t : cat.titles()) {
        // A prefix match: initials shorter than the key fail, and an empty key matches every
        // title.
        if (t.initials.compare(0, k.size(), k) != 0) continue;
        ++r.counts[0];
        // Counted before the class filter, so the totals cover all classes whichever one was asked
        // for. The class number is the index, with slot 0 kept for the sum.
        ++r.counts[static_cast<size_t>(t.cls)];
        if (cls == 0 || static_cast<int>(t.cls) == cls) hits.push_back(&t);
    }
    std::sort(hits.begin(), hits.end(), [](const Title* a, const Title* b) {
        return a->hot != b->hot ? a->hot > b->hot : a->id < b->id;
    });
    r.matches = std::move(hits);
    return r;
}

}  // namespace catalog
