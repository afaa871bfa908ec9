#pragma once

#include "platform/HttpClient.h"

#include <optional>
#include <string>

// What one request ended with.
struct Outcome {
    bool done = false;
    long status = 0;
    std::string body;
    std::optional<std::string> failure;
};

// A request whose callbacks record into `outcome`; into `file` when one is given.
inline platform::HttpRequest recording(const std::string& url, Outcome& outcome, const std::string& file = {}) {
    platform::HttpRequest request;
    request.url = url;
    request.filePath = file;
    request.onComplete = [&outcome](long status, const std::string& body) {
        outcome.done = true;
        outcome.status = status;
        outcome.body = body;
    };
    request.onFailure = [&outcome](const std::string& reason) {
        outcome.done = true;
        outcome.failure = reason;
    };
    return request;
}
