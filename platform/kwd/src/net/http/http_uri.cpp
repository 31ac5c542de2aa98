#include "http_uri.h"

#include <algorithm>
#include <cctype>

namespace Kwd::Net::Http::Internal {

namespace {

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsHttpScheme(const std::string& scheme)
{
    std::string lower = Lower(scheme);
    return lower == "http" || lower == "https";
}

bool IsPrintable(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

}  // namespace

bool IsRequestUri(const std::string& uri)
{
    if (uri.empty() || !IsPrintable(uri)) {
        return false;
    }
    if (uri[0] == '/') {
        return true;
    }
    std::size_t scheme = uri.find("://");
    return scheme != std::string::npos && IsHttpScheme(uri.substr(0, scheme)) && scheme + 3 < uri.size();
}

std::optional<std::string> SessionBase(const std::string& hostAddr)
{
    if (!IsPrintable(hostAddr)) {
        return std::nullopt;
    }
    std::string scheme = "http";
    std::string rest = hostAddr;
    std::size_t separator = hostAddr.find("://");
    if (separator != std::string::npos) {
        scheme = Lower(hostAddr.substr(0, separator));
        rest = hostAddr.substr(separator + 3);
    }
    std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    if (!IsHttpScheme(scheme) || authority.empty()) {
        return std::nullopt;
    }
    return scheme + "://" + authority;
}

std::string RequestUrl(const std::string& sessionBase, const std::string& uri)
{
    return uri[0] == '/' ? sessionBase + uri : uri;
}

}  // namespace Kwd::Net::Http::Internal
