#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "curl_engine.h"
#include "kwd/net/http/http_session.h"

namespace Kwd::Net::Http {

// What a session's transactions take from it.
struct HttpSession::State {
    bool constructed = false;
    std::string base;  // "scheme://authority"
    std::string proxy;
    HttpHeader common;
    std::shared_ptr<Internal::CookieJar> cookies;
    std::optional<std::string> extraTrustedPem;
    std::vector<HttpTransaction*> transactions;  // opened and not yet deleted
};

}  // namespace Kwd::Net::Http
