#pragma once

#include <optional>
#include <string>

// The addresses of sessions and requests.
namespace Kwd::Net::Http::Internal {

// An absolute http or https URI, or a path; nothing with white space or control characters.
bool IsRequestUri(const std::string& uri);

// "scheme://authority" of a session's host address: "http://host:port/path", "https://host"
// or a bare "host:port" (http); nothing for another scheme or an empty authority.
std::optional<std::string> SessionBase(const std::string& hostAddr);

// The URL a request goes to: an absolute URI as it is, a path under the session's base.
std::string RequestUrl(const std::string& sessionBase, const std::string& uri);

}  // namespace Kwd::Net::Http::Internal
