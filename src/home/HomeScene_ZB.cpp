#include "home/HomeScene_ZB.h"

#include <nlohmann/json.hpp>

#include "shell/Box.h"

void HomeScene_ZB::onListReply(const nlohmann::json& reply) {
    // Whatever the reply holds, encoding it back must not throw.
    box_.TVList = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
