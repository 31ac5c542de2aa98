#include "kwd/net/http/http_request.h"

#include "http_uri.h"

namespace Kwd::Net::Http {

HttpRequest::HttpRequest() = default;
HttpRequest::~HttpRequest() = default;

result HttpRequest::SetUri(const Base::String& uri)
{
    if (!Internal::IsRequestUri(uri.ToUtf8())) {
        return Kwd::E_INVALID_ARG;
    }
    uri_ = uri;
    return E_SUCCESS;
}

result HttpRequest::SetMethod(NetHttpMethod method)
{
    if (method != NET_HTTP_METHOD_GET && method != NET_HTTP_METHOD_POST) {
        return Kwd::E_INVALID_ARG;
    }
    method_ = method;
    return E_SUCCESS;
}

result HttpRequest::WriteBody(const Base::ByteBuffer& body)
{
    body_.append(reinterpret_cast<const char*>(body.GetPointer()) + body.GetPosition(),
                 static_cast<std::size_t>(body.GetRemaining()));
    return E_SUCCESS;
}

}  // namespace Kwd::Net::Http
