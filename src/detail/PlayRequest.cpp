#include "detail/PlayRequest.h"

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "service/Request.h"
#include "shell/Box.h"
#include "shell/T2S.h"

namespace {
constexpr int kPlayCommand = 17;
}

std::string playAddress(const std::string& requestHead, int videoId, int index) {
    return requestHead + "/api/android/play?id=" + std::to_string(videoId) + "&index=" + std::to_string(index);
}

bool sendPlayRequest(Box& box, Request& request, PlayRequest play) {
    const std::string address = playAddress(box.REQUEST_HEAD, play.videoId, play.index);
    if (request.isRequesting(address)) {
        box.engine.log.write(play.owner + ": the play request is still under way");
        return false;
    }
    box.engine.log.write("Url:" + address);
    request.RequestHttpFreeUrl(kPlayCommand, address, [&box, play](const Request::Reply& reply) {
        if (play.wanted && !play.wanted()) return;
        if (!reply) {
            // Nothing that decodes is nothing a player could be given.
            box.engine.log.write(play.owner + ": the play reply did not decode");
            return;
        }
        box.engine.log.write(T2S(*reply).value_or(""));
        if (play.record) play.record();
        const std::string text = platform::toJsonText(*reply);
        box.engine.log.write("json:" + text);
        if (play.start) play.start(text);
    });
    return true;
}
