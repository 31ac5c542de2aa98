#pragma once

#include <string>

#include "kwd/base/byte_buffer.h"
#include "kwd/net/http/http_header.h"

namespace Kwd::Net::Http {

// What a transaction received: the status and header once OnTransactionHeaderCompleted has
// come, then the body bytes that each OnTransactionReadyToRead announced, kept until read.
class HttpResponse : public Base::Object {
public:
    HttpResponse();
    ~HttpResponse() override;
    HttpResponse(const HttpResponse&) = delete;
    HttpResponse& operator=(const HttpResponse&) = delete;

    // 0 until the header has arrived.
    int GetStatusCode() const { return statusCode_; }
    Base::String GetStatusText() const { return statusText_; }
    HttpHeader* GetHeader() { return &header_; }
    // A new buffer (the caller's) with every body byte announced and not yet read, position 0;
    // null with last result E_OBJ_NOT_FOUND when there is none.
    Base::ByteBuffer* ReadBodyN();

    // For the platform.
    void SetReceivedHeader(int statusCode, const Base::String& statusText, const std::string& rawHeader);
    void AppendBody(const std::string& bytes) { unread_ += bytes; }

private:
    int statusCode_ = 0;
    Base::String statusText_;
    HttpHeader header_;
    std::string unread_;
};

}  // namespace Kwd::Net::Http
