#include "home/HomeScene_ZB.h"

#include <nlohmann/json.hpp>

void HomeScene_ZB::onListReply(const nlohmann::json& reply) {
    // Whatever the reply holds, encoding it back must not throw.
    m_szTVList = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
