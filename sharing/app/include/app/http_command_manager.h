#pragma once

#include <string>

#include "content/http_post.h"
#include "content/user_events.h"

namespace Vexel {

// The buddy service adapter's HTTP client: one POST at a time to the sharing service's
// buddy list address, its answer kept for the caller and announced to the form on screen
// (9961 with an answer, 9960 without one).
class HttpCommandManager {
public:
    HttpCommandManager() = default;

    void SetUserEventSink(UserEventSink sink) { sink_ = std::move(sink); }
    // The address the posts go to (the service's address and "/buddy/list") and the
    // application's standard header fields.
    void SetTarget(const Kwd::Base::String& url, const HttpFields& fields);

    // E_FAILURE while a post is open or when it cannot be sent.
    Kwd::result SendHttpPost(const Kwd::Base::String& body, bool chunked);
    void GetResponseString(Kwd::Base::String& out) const;
    // Whether a post is still waiting for its answer.
    bool IsPostOpen() const { return post_.IsOpen(); }
    int GetStatusCode() const { return reply_.statusCode; }
    const Kwd::Base::String& GetStatusText() const { return reply_.statusText; }
    const std::string& GetRawHeader() const { return reply_.rawHeader; }

private:
    UserEventSink sink_;
    Kwd::Base::String url_;
    HttpFields fields_;
    HttpPost post_;
    HttpReply reply_;
};

}  // namespace Vexel
