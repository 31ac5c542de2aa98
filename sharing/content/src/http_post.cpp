#include "content/http_post.h"

#include "kwd/base/byte_buffer.h"

namespace Vexel {

using namespace Kwd::Net::Http;
using Kwd::result;

HttpPost::~HttpPost() { Close(); }

Kwd::Base::String HttpPost::RootOf(const std::string& url)
{
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0) {
        return {};
    }
    const std::size_t path = url.find('/', scheme + 3);
    const std::string root = url.substr(0, path);
    return root.size() > scheme + 3 ? Kwd::Base::String(root.c_str()) : Kwd::Base::String();
}

result HttpPost::Send(const Kwd::Base::String& url, const HttpFields& fields, const std::string& body, bool chunked,
                      Done done)
{
    return Open(NET_HTTP_METHOD_POST, url, fields, body, chunked, std::move(done));
}

result HttpPost::Get(const Kwd::Base::String& url, Done done)
{
    return Open(NET_HTTP_METHOD_GET, url, {}, std::string(), true, std::move(done));
}

result HttpPost::Open(NetHttpMethod method, const Kwd::Base::String& url, const HttpFields& fields,
                      const std::string& body, bool chunked, Done done)
{
    if (IsOpen()) {
        return Kwd::E_FAILURE;
    }
    const Kwd::Base::String root = RootOf(url.ToUtf8());
    if (root.GetLength() == 0) {
        return Kwd::E_FAILURE;
    }
    session_ = std::make_unique<HttpSession>();
    bool sent = !IsFailed(session_->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, root, nullptr));
    transaction_ = sent ? session_->OpenTransactionN() : nullptr;
    HttpRequest* request = transaction_ ? transaction_->GetRequest() : nullptr;
    sent = request && !IsFailed(transaction_->AddHttpTransactionListener(*this)) && !IsFailed(request->SetUri(url)) &&
           !IsFailed(request->SetMethod(method));
    for (const auto& [name, value] : fields) {
        sent = sent && !IsFailed(request->GetHeader()->AddField(name, value));
    }
    if (sent && !chunked) {
        sent = !IsFailed(
            request->GetHeader()->AddField(L"Content-Length", Kwd::Base::String(std::to_string(body.size()).c_str())));
    }
    if (sent && !body.empty()) {
        const int size = static_cast<int>(body.size());
        Kwd::Base::ByteBuffer bytes;
        sent = !IsFailed(bytes.Construct(reinterpret_cast<const Kwd::byte*>(body.data()), 0, size, size)) &&
               !IsFailed(request->WriteBody(bytes));
    }
    sent = sent && !IsFailed(transaction_->Submit());
    if (!sent) {
        Close();
        return Kwd::E_FAILURE;
    }
    done_ = std::move(done);
    return Kwd::E_SUCCESS;
}

void HttpPost::Close()
{
    transaction_ = nullptr;
    session_.reset();
    done_ = nullptr;
}

void HttpPost::Finish(const HttpReply& reply)
{
    Done done = std::move(done_);
    Close();
    if (done) {
        done(reply);
    }
}

void HttpPost::OnTransactionAborted(HttpSession&, HttpTransaction&, result) { Finish(HttpReply{}); }

void HttpPost::OnTransactionCompleted(HttpSession&, HttpTransaction& transaction)
{
    HttpReply reply;
    if (HttpResponse* response = transaction.GetResponse()) {
        reply.responded = true;
        reply.statusCode = response->GetStatusCode();
        reply.statusText = response->GetStatusText();
        if (std::unique_ptr<Kwd::Base::String> raw{response->GetHeader()->GetRawHeaderN()}) {
            reply.rawHeader = raw->ToUtf8();
        }
        if (std::unique_ptr<Kwd::Base::ByteBuffer> body{response->ReadBodyN()}) {
            reply.body.assign(reinterpret_cast<const char*>(body->GetPointer()), body->GetRemaining());
        }
    }
    Finish(reply);
}

}  // namespace Vexel
