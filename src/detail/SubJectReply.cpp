#include "detail/SubJectReply.h"

#include <nlohmann/json.hpp>

#include "detail/ReplyMembers.h"
#include "platform/Json.h"

std::optional<SubJectReply> readSubJectReply(const nlohmann::json& reply) {
    if (!reply.is_object()) return std::nullopt;
    auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) return std::nullopt;
    SubJectReply topic;
    topic.SubJectID = platform::intMember(*data, "SubJectID");
    topic.SubJectImg = memberText(*data, "SubJectImg");
    const nlohmann::json* items = memberList(*data, "VideoItem");
    if (!items) return topic;
    for (const auto& item : *items) {
        auto id = platform::intMember(item, "VideoID");
        if (!id || *id <= 0) continue;
        topic.VideoItem.push_back({*id, platform::intMember(item, "VideoKind").value_or(0),
                                   platform::intMember(item, "VideoClass").value_or(0), memberText(item, "VideoName"),
                                   memberText(item, "VideoTitle"), memberText(item, "VideoRemark"),
                                   memberText(item, "VideoGrade"), memberText(item, "VideoImg")});
    }
    return topic;
}
