#include "app/http_command_manager.h"

namespace Vexel {

void HttpCommandManager::SetTarget(const Kwd::Base::String& url, const HttpFields& fields)
{
    url_ = url;
    fields_ = fields;
}

Kwd::result HttpCommandManager::SendHttpPost(const Kwd::Base::String& body, bool chunked)
{
    return post_.Send(url_, fields_, body.ToUtf8(), chunked, [this](const HttpReply& reply) {
        if (reply.responded) {
            reply_ = reply;
        }
        if (sink_) {
            sink_(reply.responded ? USER_EVENT_HTTP_RESPONSE : USER_EVENT_HTTP_NO_RESPONSE, nullptr);
        }
    });
}

void HttpCommandManager::GetResponseString(Kwd::Base::String& out) const
{
    out = Kwd::Base::String(reply_.body.c_str());
}

}  // namespace Vexel
