// The personal page's profile picture: the viewer's name and picture from the content
// service, and the badge that tells that a saved series has changed its episode count.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Label.h"
#include "personal/HomeScene_GeRen.h"
#include "personal/ProfilePicture.h"
#include "personal/RecordFields.h"
#include "service/QueryTemplates.h"
#include "service/Request.h"
#include "service/play.h"
#include "shell/T2S.h"

namespace {

// Series, animation and variety shows have episodes that can change; movies and live
// channels never take part.
bool hasEpisodes(std::int64_t classNumber) { return classNumber >= 3 && classNumber <= 5; }

// The picture index of the profile reply: a number or text, as the service gives it.
std::string pictureIndex(const nlohmann::json& data) {
    if (auto n = wholeNumber(data, "id")) return std::to_string(*n);
    std::string text = textMember(data, "id");
    return text.empty() ? Request::kMissingIndex : text;
}

} // namespace

void HomeScene_GeRen::RequestEnd(const nlohmann::json* reply) {
    static const nlohmann::json kEmpty = nlohmann::json::object();
    const nlohmann::json* data = &kEmpty;
    if (reply && reply->is_object()) {
        auto it = reply->find("data");
        if (it != reply->end() && it->is_object()) data = &*it;
    }
    // A profile of another shape shows as none, and the next visit asks the service again.
    if (reply && data == &kEmpty) request_.dropReply();
    if (m_pName) m_pName->setString(textMember(*data, "name"));
    if (!m_pImgUser) return;
    auto path = request_.getResPath(textMember(*data, "img"), Command::GeRenBG, pictureIndex(*data), m_pImgUser);
    if (!path) return; // the placeholder stays until a download, if one started, brings the picture
    if (auto logo = m_pImgUser->childByTag(SP_LOGO)) logo->setVisible(false);
    m_pImgUser->setTexture(*path);
}

void HomeScene_GeRen::updateDingYue() {
    if (m_pNew) m_pNew->setVisible(false);
    DJU_TAB.clear();
    for (const char* type : {play::kHistory, play::kFavourite, play::kSubscription}) {
        for (const auto& record : records_.getrows(PAGE_QUERY, type, 0, kCheckedEntries)) {
            const auto classNumber = wholeNumber(record, "class");
            const auto id = wholeNumber(record, "video_id");
            // A record whose saved count is not a number has nothing to compare with.
            const auto saved = wholeNumber(record, "totle");
            if (!classNumber || !hasEpisodes(*classNumber) || !id || !saved) continue;
            const bool listed = std::any_of(DJU_TAB.begin(), DJU_TAB.end(), [&](const DingYue& t) { return t.ID == *id; });
            if (!listed) DJU_TAB.push_back({*id, *saved});
        }
    }
    nlohmann::json listed = nlohmann::json::array();
    for (const auto& title : DJU_TAB) listed.push_back({{"ID", title.ID}, {"oldNum", title.oldNum}});
    engine_.log.write(T2S(listed).value_or(""));
    for (const auto& title : DJU_TAB) checkEpisodeTotal(title);
}

void HomeScene_GeRen::checkEpisodeTotal(const DingYue& title) {
    std::weak_ptr<ProfilePicture> picture = m_pImgUser;
    const std::string address = request_.REQUEST_HEAD() + "/api/android/info/total?id=" + std::to_string(title.ID);
    request_.RequestHttpFreeUrl(
        Command::GeRenTotal, address,
        [this, picture, title](const Request::Reply& reply) {
            // Only the page that asked may be marked; one built since has asked again.
            if (!isShowing(picture) || !m_pNew || !reply || !reply->is_object()) return;
            if (wholeNumber(*reply, "errorcode") != std::optional<std::int64_t>(0)) return;
            auto data = reply->find("data");
            if (data == reply->end()) return;
            auto now = wholeNumber(*data, "num");
            if (!now || *now == title.oldNum) return;
            m_pNew->setVisible(true);
            engine_.log.write("订阅里的节目 " + std::to_string(title.ID) + " 有更新");
        },
        false);
}
