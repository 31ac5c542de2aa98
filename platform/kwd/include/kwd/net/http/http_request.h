#pragma once

#include <string>

#include "kwd/base/byte_buffer.h"
#include "kwd/net/http/http_header.h"
#include "kwd/net/http/http_types.h"

namespace Kwd::Net::Http {

// What a transaction sends; it belongs to its transaction and is written before Submit.
class HttpRequest : public Base::Object {
public:
    HttpRequest();
    ~HttpRequest() override;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // An absolute http or https URI, or a path ("/...") under the session's host address;
    // E_INVALID_ARG otherwise and for text with line breaks or spaces.
    result SetUri(const Base::String& uri);
    const Base::String& GetUri() const { return uri_; }
    // E_INVALID_ARG for a method this platform does not send.
    result SetMethod(NetHttpMethod method);
    NetHttpMethod GetMethod() const { return method_; }
    // Appends the buffer's bytes from its position to its limit to the body (the buffer's
    // position stays). A GET sends no body.
    result WriteBody(const Base::ByteBuffer& body);
    // The request's own fields, sent after the session's common header.
    HttpHeader* GetHeader() { return &header_; }

    const std::string& Body() const { return body_; }

private:
    Base::String uri_;
    NetHttpMethod method_ = NET_HTTP_METHOD_GET;
    HttpHeader header_;
    std::string body_;
};

}  // namespace Kwd::Net::Http
