#pragma once

#include "catalog/Catalogue.h"
#include "catalog/ListQuery.h"
#include "catalog/UpdateFiles.h"

#include <nlohmann/json.hpp>

#include <string>

namespace catalog {

// Picture addresses: every picture is made on demand at the size the screen shows it.
std::string imagePath(int width, int height, const std::string& kind, int id);

// Builds the JSON replies of the content service. base is the scheme and host that picture
// and media addresses start with ("http://127.0.0.1:8090"), as the client reached us.
class Replies {
public:
    Replies(const Catalogue& cat, std::string base) : cat_(cat), base_(std::move(base)) {}

    nlohmann::json recommend() const;
    nlohmann::json list(const ChannelRules& rules, const ListRequest& req, int index) const;
    nlohmann::json details(const Title& t) const;
    nlohmann::json play(const Title& t, int index) const;
    nlohmann::json starList(const Title& t) const;
    nlohmann::json star(const Actor& a, int likes) const;
    nlohmann::json like(int likes) const;
    nlohmann::json subject(const Topic& topic) const;
    nlohmann::json search(const std::string& key, int cls, int index) const;
    nlohmann::json profile() const;
    nlohmann::json episodeTotal(const Title* t) const;
    nlohmann::json version(const VersionOffer& offer, const UpdateFile& file) const;

    static nlohmann::json error(int code, const std::string& message);
    static std::string stateText(const Title& t);
    static std::string gradeText(const Title& t);

private:
    std::string image(int width, int height, const std::string& kind, int id) const {
        return base_ + imagePath(width, height, kind, id);
    }
    nlohmann::json listItem(const Title& t) const;

    const Catalogue& cat_;
    std::string base_;
};

}  // namespace catalog
