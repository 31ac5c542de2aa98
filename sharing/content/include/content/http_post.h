#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kwd/base/string.h"
#include "kwd/net/http/http_session.h"
#include "kwd/net/http/http_transaction.h"

namespace Vexel {

// What came back for a post: nothing (`responded` false: aborted, or no response object),
// or the status, its text, the raw header and the body.
struct HttpReply {
    bool responded = false;
    int statusCode = 0;
    Kwd::Base::String statusText;
    std::string rawHeader;
    std::string body;
};

using HttpFields = std::vector<std::pair<Kwd::Base::String, Kwd::Base::String>>;

// One request (a POST, or a GET) at a time on a session of its own, to the root of the URL it is sent to. The
// answer comes to `done` on the UI thread, once; the session is closed before.
class HttpPost : public Kwd::Net::Http::IHttpTransactionEventListener {
public:
    using Done = std::function<void(const HttpReply&)>;

    HttpPost() = default;
    ~HttpPost() override;
    HttpPost(const HttpPost&) = delete;
    HttpPost& operator=(const HttpPost&) = delete;

    // E_FAILURE while a post is open, or when any step fails (nothing stays open then).
    Kwd::result Send(const Kwd::Base::String& url, const HttpFields& fields, const std::string& body, bool chunked,
                     Done done);
    // The same for a GET of `url`, without a body.
    Kwd::result Get(const Kwd::Base::String& url, Done done);
    bool IsOpen() const { return session_ != nullptr; }
    // Ends the post unanswered.
    void Close();

    // "http://host:port" of a URL; empty for one without a scheme and host.
    static Kwd::Base::String RootOf(const std::string& url);

    void OnTransactionReadyToRead(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionAborted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, Kwd::result) override;
    void OnTransactionReadyToWrite(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int,
                                      bool) override
    {}
    void OnTransactionCompleted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&) override;
    void OnTransactionCertVerificationRequiredN(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&,
                                                Kwd::Base::String* cert) override
    {
        delete cert;
    }

private:
    Kwd::result Open(Kwd::Net::Http::NetHttpMethod method, const Kwd::Base::String& url, const HttpFields& fields,
                     const std::string& body, bool chunked, Done done);
    void Finish(const HttpReply& reply);

    std::unique_ptr<Kwd::Net::Http::HttpSession> session_;
    Kwd::Net::Http::HttpTransaction* transaction_ = nullptr;  // the session's
    Done done_;
};

}  // namespace Vexel
