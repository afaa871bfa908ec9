#include "detail/PlayRequest.h"

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/PlayerLauncher.h"
#include "service/PlayAddress.h"
#include "service/Request.h"
#include "engine/Engine.h"
#include "shell/T2S.h"

bool PlayRequests::send(PlayRequest play) {
    const std::string address = playAddress(request_.REQUEST_HEAD(), play.videoId, play.index);
    if (underWay_->count(address)) {
        engine_.log.write(play.owner + ": the play request is still under way");
        return false;
    }
    engine_.log.write("Url:" + address);
    underWay_->insert(address);
    std::weak_ptr<std::set<std::string>> underWay = underWay_;
    auto done = [underWay, address] {
        if (auto set = underWay.lock()) set->erase(address);
    };
    request_.request(
        kPlayCommand, Request::Query{address, true, done},
        [&engine = engine_, &request = request_, play, done](const Request::Reply& reply) {
            done();
            if (play.wanted && !play.wanted()) return;
            if (!reply) {
                // Nothing that decodes is nothing a player could be given.
                engine.log.write(play.owner + ": the play reply did not decode");
                return;
            }
            engine.log.write(T2S(*reply).value_or(""));
            const std::string text = platform::toJsonText(*reply);
            // The player plays the first web address of the reply. A reply without one
            // (another shape, an error the service sent with a 200) would start a player
            // with nothing to play and put a title that never played into the history.
            if (platform::PlayerLauncher::firstWebAddress(text).empty()) {
                engine.log.write(play.owner + ": the play reply names nothing to play");
                return request.dropReply(); // the next press asks the service again
            }
            if (play.record) play.record();
            engine.log.write("json:" + text);
            if (play.start) play.start(text);
        });
    return true;
}
