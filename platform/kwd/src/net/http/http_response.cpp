#include "kwd/net/http/http_response.h"

namespace Kwd::Net::Http {

HttpResponse::HttpResponse() = default;
HttpResponse::~HttpResponse() = default;

Base::ByteBuffer* HttpResponse::ReadBodyN()
{
    if (unread_.empty()) {
        SetLastResult(Kwd::E_OBJ_NOT_FOUND);
        return nullptr;
    }
    auto* body = new Base::ByteBuffer();
    body->Construct(reinterpret_cast<const byte*>(unread_.data()), 0, static_cast<int>(unread_.size()),
                    static_cast<int>(unread_.size()));
    unread_.clear();
    SetLastResult(E_SUCCESS);
    return body;
}

void HttpResponse::SetReceivedHeader(int statusCode, const Base::String& statusText, const std::string& rawHeader)
{
    statusCode_ = statusCode;
    statusText_ = statusText;
    header_.SetReceived(rawHeader);
}

}  // namespace Kwd::Net::Http
