/*
 * Turns JSON replies into plain records for the actor scenes. The list and like readers give
 * nullopt when the reply lacks what they need, which keeps that case apart from an empty list or a
 * count of zero. The details reader returns a record in either case, filled with whatever it
 * found.
 */
#include "detail/YanYuanReplies.h"

#include <nlohmann/json.hpp>

#include "detail/ReplyMembers.h"
#include "platform/Json.h"

std::optional<std::vector<StarEntry>> readStarList(const nlohmann::json& reply) {
    const nlohmann::json* data = memberList(reply, "data");
    if (!data) return std::nullopt;
    std::vector<StarEntry> actors;
    for (const auto& actor : *data) {
        auto id = platform::intMember(actor, "id");
        // An id that does not read, or is zero or below, drops this entry alone: ids 5, 0, 7 give
        // two actors, in reply order.
        if (!id || *id <= 0) continue;
        actors.push_back({*id, memberText(actor, "name"), memberText(actor, "img")});
    }
    return actors;
}

StarDetails readStar(const nlohmann::json& reply) {
    StarDetails star;
    if (!reply.is_object()) return star;
    star.id = platform::intMember(reply, "id");
    star.name = memberText(reply, "name");
    star.describe = memberText(reply, "describe");
    if (auto good = reply.find("good"); good != reply.end())
        if (auto count = platform::wholeNumber(*good)) star.good = std::to_string(*count);
    star.img = memberText(reply, "img");
    if (const nlohmann::json* data = memberList(reply, "data"))
        for (const auto& work : *data) {
            auto id = platform::intMember(work, "id");
            if (!id || *id <= 0) continue;
            star.works.push_back(
                {*id, memberText(work, "name"), platform::intMember(work, "class").value_or(0), memberText(work, "img")});
        }
    return star;
}

std::optional<long long> readLikeCount(const nlohmann::json& reply) {
    if (!reply.is_object()) return std::nullopt;
    auto code = reply.find("errorcode");
    // An empty optional also differs from 0, so an unreadable code is refused like a nonzero one.
    if (code == reply.end() || platform::wholeNumber(*code) != 0) return std::nullopt;
    auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) return std::nullopt;
    auto recv = data->find("recv");
    if (recv == data->end()) return std::nullopt;
    return platform::wholeNumber(*recv);
}
