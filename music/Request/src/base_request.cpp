#include "music/request/base_request.h"

#include <openssl/sha.h>

#include <algorithm>

#include "kwd/io/file.h"
#include "music/data/data_manager.h"
#include "music/request/base_request_manager.h"
#include "music/request/oauth.h"
#include "music/request/xml_reader.h"
#include "music/util/device_util.h"
#include "music/util/log.h"
#include "music/util/util.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;
using namespace Kwd::Net::Http;

namespace {

constexpr const char* kBaseRequestTag = "BaseRequest";

// "scheme://host[:port]" of a URL, lower case; empty when it has no scheme.
std::string OriginOf(const std::string& url)
{
    std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) {
        return std::string();
    }
    std::size_t end = url.find_first_of("/?#", scheme + 3);
    std::string origin = url.substr(0, end);
    for (char& c : origin) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return origin;
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// An absolute http or https URL with a server, nothing a request line could not carry.
bool IsSendableUrl(const std::string& url)
{
    std::string origin = OriginOf(url);
    bool printable = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
    return printable && (StartsWith(origin, "http://") || StartsWith(origin, "https://")) &&
           origin.size() > origin.find("://") + 3;
}

ByteBuffer* NewBuffer(const std::string& bytes)
{
    auto* buffer = new ByteBuffer();
    // Two zero bytes past the end, so that a parser may read the buffer as text.
    buffer->Construct(static_cast<int>(bytes.size()) + 2);
    buffer->SetArray(reinterpret_cast<const Kwd::byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

}  // namespace

BaseRequest::BaseRequest(const RequestData& data, BaseRequestManager* manager, bool checkStatus, bool reportProgress)
    : requestData_(data), manager_(manager), checkStatus_(checkStatus), reportProgress_(reportProgress)
{}

BaseRequest::~BaseRequest()
{
    listeners_.RemoveAll();
    CloseRequest();
}

bool BaseRequest::IsSentOnce(RequestType type)
{
    switch (type) {
        case REQUEST_OAUTH_AUTHENTICATING:
        case REQUEST_OAUTH_ACCESS_TOKEN:
        case REQUEST_USER_LOCKER:
        case REQUEST_PURCHASE_BASKET:
        case REQUEST_ADD_PAYMENT_CARD:
        case REQUEST_DELETE_PAYMENT_CARD:
        case REQUEST_SELECT_PAYMENT_CARD:
        case REQUEST_ACTIVE_PAYMENT_CARD_LIST:
        case REQUEST_USER_SIGN_UP:
        case REQUEST_PURCHASE_BUY_NOW: return true;
        default: return false;
    }
}

bool BaseRequest::RequestHeaderCompleted()
{
    delivering_ = true;
    listeners_.OnRequestHeaderCompleted(requestType_, &requestData_);
    delivering_ = false;
    return true;
}

bool BaseRequest::RequestProgress(ByteBuffer*)
{
    delivering_ = true;
    listeners_.OnRequestProgress(requestType_, receivedLength_, contentLength_, &requestData_);
    delivering_ = false;
    return true;
}

bool BaseRequest::Cancel()
{
    if (finished_) {
        return false;
    }
    if (delivering_) {
        cancelled_ = true;
        listeners_.RemoveAll();
        return false;
    }
    return true;
}

bool BaseRequest::EndIfCancelled()
{
    if (!cancelled_) {
        return false;
    }
    finished_ = true;
    NotifyRequestRemove();
    return true;
}

void BaseRequest::RequestErrorOccurred()
{
    listeners_.OnRequestErrorOccurred(requestType_, requestError_, &requestData_);
}

bool BaseRequest::Request(const String& url)
{
    url_ = url;
    if (cacheMode_) {
        MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "Use cache mode");
        String key(url_);
        key.Append(postBody_);
        if (ByteBuffer* cached = LoadFromCacheN(key)) {
            MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "Use cached data");
            finished_ = true;
            std::unique_ptr<ByteBuffer> hold(cached);
            if (!RequestCompleted(cached)) {
                RemoveCacheFile(key);
                RequestErrorOccurred();
            }
            hold.reset();
            NotifyRequestRemove();
            return true;
        }
    }
    if (origin_.empty()) {
        origin_ = OriginOf(url_.ToUtf8());
    }
    ++sendCount_;
    bool sent = postBody_.IsEmpty() ? RequestGet() : RequestPost();
    if (sent) {
        return true;
    }
    finished_ = true;
    RequestErrorOccurred();
    NotifyRequestRemove();
    return false;
}

bool BaseRequest::RequestSigned(const String& method, const String& url, const String& token, const String& tokenSecret)
{
    signed_ = true;
    String signedUrl = OAuth::MakeOAuthSignitureURL(method, url, token, tokenSecret);
    int question = -1;
    if (signedUrl.IsEmpty() || IsFailed(signedUrl.IndexOf(L'?', 0, question))) {
        requestError_ = REQUEST_ERROR_SERVER;
        finished_ = true;
        RequestErrorOccurred();
        NotifyRequestRemove();
        return false;
    }
    if (method == String("POST")) {
        String address;
        signedUrl.SubString(0, question, address);
        signedUrl.SubString(question + 1, postBody_);
        return Request(address);
    }
    postBody_ = String();
    return Request(signedUrl);
}

bool BaseRequest::RequestGet() { return Send(false); }
bool BaseRequest::RequestPost() { return Send(true); }

bool BaseRequest::Send(bool post)
{
    MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, post ? "Request Post Call" : "Request Get Call");
    CloseRequest();
    auto session = std::make_unique<HttpSession>();
    Kwd::result r =
        session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, url_, nullptr, NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
    HttpTransaction* transaction = IsFailed(r) ? nullptr : session->OpenTransactionN();
    if (transaction == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kBaseRequestTag, "Request failed. Return False");
        return false;
    }
    HttpRequest* request = transaction->GetRequest();
    HttpHeader* header = request->GetHeader();
    std::string body = postBody_.ToUtf8();
    r = transaction->AddHttpTransactionListener(*this);
    if (!IsFailed(r)) {
        r = request->SetUri(url_);
    }
    if (!IsFailed(r)) {
        r = request->SetMethod(post ? NET_HTTP_METHOD_POST : NET_HTTP_METHOD_GET);
    }
    if (!IsFailed(r) && post) {
        header->AddField(String("Content-Type"), String("application/x-www-form-urlencoded"));
        header->AddField(String("Content-Length"), String(std::to_string(body.size()).c_str()));
        std::unique_ptr<ByteBuffer> bytes(NewBuffer(body));
        r = request->WriteBody(*bytes);
    }
    if (!IsFailed(r)) {
        r = header->AddField(String("Accept-Charset"), String("utf-8"));
    }
    if (!IsFailed(r)) {
        r = AddHeaderFields(*header);
    }
    if (!IsFailed(r)) {
        r = transaction->Submit();
    }
    if (IsFailed(r)) {
        MUSIC_LOG(LOGTYPE_ERROR, kBaseRequestTag, "Request failed. (%s)", GetErrorMessage(r));
        return false;
    }
    body_.clear();
    session_ = std::move(session);
    return true;
}

void BaseRequest::CloseRequest() { session_.reset(); }

void BaseRequest::Fail(RequestError error)
{
    requestError_ = error;
    finished_ = true;
    RequestErrorOccurred();
    NotifyRequestRemove();
}

void BaseRequest::NotifyRequestRemove()
{
    if (manager_ != nullptr) {
        manager_->RemoveRequestFromQueue(requestData_.iQueueIndex);
    }
}

RequestError BaseRequest::HttpStatusError(int status) const
{
    return status == 401 ? REQUEST_ERROR_UNAUTHORIZED : REQUEST_ERROR_SERVER;
}

void BaseRequest::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& transaction, int, bool)
{
    MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "Call OnTransactionHeaderCompleted()");
    HttpResponse* response = transaction.GetResponse();
    if (finished_ || response == nullptr) {
        return;
    }
    int status = response->GetStatusCode();
    if (status == 200) {
        receivedLength_ = 0;
        contentLength_ = 0;
        std::unique_ptr<Kwd::Base::Collection::IEnumerator> values(
            response->GetHeader()->GetFieldValuesN(String("Content-Length")));
        if (values != nullptr && !IsFailed(values->MoveNext())) {
            contentLength_ = std::atol(static_cast<const String*>(values->GetCurrent())->ToUtf8().c_str());
            MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "Total content length is %ld", contentLength_);
        }
        OnReplyHeader(*response);
        bool accepted = RequestHeaderCompleted();
        if (EndIfCancelled()) {
            return;
        }
        if (!accepted) {
            finished_ = true;
            RequestErrorOccurred();
            NotifyRequestRemove();
        }
        return;
    }
    if (status == 301 || status == 302 || status == 307) {
        FollowRedirect(transaction);
        return;
    }
    if (status >= 400) {
        MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "HTTP Status code : %d", status);
        Fail(HttpStatusError(status));
    }
}

bool BaseRequest::RedirectAllowed(const std::string& target) const
{
    if (!signed_ && postBody_.IsEmpty()) {
        return true;
    }
    // A call that carries a signature or a body goes nowhere but where it was sent, and
    // never from https down to http.
    std::string to = OriginOf(target);
    return !to.empty() && to.substr(to.find("://")) == origin_.substr(origin_.find("://")) &&
           (StartsWith(to, "https://") || StartsWith(origin_, "http://"));
}

void BaseRequest::FollowRedirect(HttpTransaction& transaction)
{
    std::unique_ptr<String> raw(transaction.GetResponse()->GetHeader()->GetRawHeaderN());
    std::string header = raw != nullptr ? raw->ToUtf8() : std::string();
    std::size_t at = header.find("Location: ");
    if (at == std::string::npos || redirectCount_ >= kMaxRedirects) {
        MUSIC_LOG(LOGTYPE_ERROR, kBaseRequestTag, "Redirection error...");
        redirectCount_ = 0;
        Fail(REQUEST_ERROR_FAILED);
        return;
    }
    at += 10;
    std::size_t end = header.find('\n', at);
    if (end == std::string::npos) {
        redirectCount_ = 0;
        Fail(REQUEST_ERROR_FAILED);
        return;
    }
    std::string target = header.substr(at, end - at);
    if (!target.empty() && target.back() == '\r') {
        target.pop_back();
    }
    // A Location the platform could not send (no server, another scheme) fails here as a
    // redirect, rather than as a send that never started.
    if (!IsSendableUrl(target) || !RedirectAllowed(target)) {
        MUSIC_LOG(LOGTYPE_ERROR, kBaseRequestTag, "Redirection error...");
        redirectCount_ = 0;
        Fail(REQUEST_ERROR_FAILED);
        return;
    }
    ++redirectCount_;
    MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "url is redirected...");
    Request(String(target.c_str()));
}

void BaseRequest::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int available)
{
    if (finished_) {
        MUSIC_LOG(LOGTYPE_DETAIL, kBaseRequestTag, "Request already finished !!");
        return;
    }
    HttpResponse* response = transaction.GetResponse();
    if (response == nullptr) {
        return;
    }
    std::unique_ptr<ByteBuffer> part(response->ReadBodyN());
    if (part == nullptr) {
        return;
    }
    body_.append(reinterpret_cast<const char*>(part->GetPointer()), static_cast<std::size_t>(part->GetLimit()));
    if (!reportProgress_ || response->GetStatusCode() != 200) {
        return;
    }
    receivedLength_ += available;
    if (receivedLength_ >= contentLength_) {
        return;
    }
    bool accepted = RequestProgress(part.get());
    if (!EndIfCancelled() && !accepted) {
        finished_ = true;
        RequestErrorOccurred();
        NotifyRequestRemove();
    }
}

bool BaseRequest::StoreServerError(ByteBuffer& body)
{
    TiXmlDocument document;
    document.Parse(reinterpret_cast<const char*>(body.GetPointer()), nullptr, TIXML_ENCODING_UNKNOWN);
    TiXmlElement* root = document.RootElement();
    if (root == nullptr) {
        requestError_ = REQUEST_ERROR_FAILED;
        return true;
    }
    const char* status = root->Attribute("status");
    if (status == nullptr || std::string(status) != "error") {
        return false;
    }
    TiXmlElement* error = Xml::Child(root, "error");
    if (error != nullptr && DataManager::ms_this != nullptr) {
        DataManager::ms_this->SetErrorCode(Xml::Attribute(error, "code"));
        DataManager::ms_this->SetErrorMessage(Xml::Text(error, "errorMessage"));
        MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "Request error code : %ls",
                  Xml::Attribute(error, "code").GetPointer());
    }
    requestError_ = REQUEST_ERROR_SERVER;
    return true;
}

void BaseRequest::OnTransactionCompleted(HttpSession&, HttpTransaction& transaction)
{
    MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "Call OnTransactionCompleted()");
    if (finished_) {
        MUSIC_LOG(LOGTYPE_DETAIL, kBaseRequestTag, "Request already finished !!");
        return;
    }
    if (HttpResponse* response = transaction.GetResponse()) {
        std::unique_ptr<ByteBuffer> rest(response->ReadBodyN());
        if (rest != nullptr) {
            body_.append(reinterpret_cast<const char*>(rest->GetPointer()), static_cast<std::size_t>(rest->GetLimit()));
        }
    }
    finished_ = true;
    if (body_.empty()) {
        requestError_ = REQUEST_ERROR_SERVER;
        RequestErrorOccurred();
        NotifyRequestRemove();
        return;
    }
    std::unique_ptr<ByteBuffer> body(NewBuffer(body_));
    body_.clear();
    if (checkStatus_ && StoreServerError(*body)) {
        RequestErrorOccurred();
        NotifyRequestRemove();
        return;
    }
    String key(url_);
    key.Append(postBody_);
    if (cacheMode_) {
        SaveToCache(key, *body);
    }
    if (!RequestCompleted(body.get())) {
        // A reply the call refused is not served from the cache later.
        if (cacheMode_) {
            RemoveCacheFile(key);
        }
        RequestErrorOccurred();
    }
    redirectCount_ = 0;
    body.reset();
    NotifyRequestRemove();
}

void BaseRequest::OnTransactionAborted(HttpSession&, HttpTransaction&, Kwd::result r)
{
    MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "Call OnTransactionAborted() : %s ", GetErrorMessage(r));
    if (finished_) {
        return;
    }
    // A time-out: the call is built (and signed) anew, unless sending it twice could charge
    // or change an account twice.
    if (r == Kwd::E_SYSTEM && !IsSentOnce(requestType_) && sendCount_ < kMaxSends) {
        Request();
        return;
    }
    Fail(REQUEST_ERROR_ABORTED);
}

void BaseRequest::OnTransactionReadyToWrite(HttpSession&, HttpTransaction&, int recommendedChunkSize)
{
    MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "Call OnTransactionReadyToWrite()");
    MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "  recommendedChunkSize: %d\n", recommendedChunkSize);
}

void BaseRequest::OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* cert)
{
    // The platform refuses a certificate that did not verify; the abort that follows ends
    // the request.
    MUSIC_LOG(LOGTYPE_INFO, kBaseRequestTag, "Call OnTransactionCertVerificationRequiredN()");
    delete cert;
}

TiXmlElement* BaseRequest::OkRoot(TiXmlDocument& document, ByteBuffer* body)
{
    if (body == nullptr || body->GetLimit() == 0) {
        requestError_ = REQUEST_ERROR_FAILED;
        return nullptr;
    }
    std::string text(reinterpret_cast<const char*>(body->GetPointer()), static_cast<std::size_t>(body->GetLimit()));
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    TiXmlElement* root = document.RootElement();
    const char* status = root != nullptr ? root->Attribute("status") : nullptr;
    if (status == nullptr || std::string(status) != "ok") {
        requestError_ = REQUEST_ERROR_FAILED;
        return nullptr;
    }
    return root;
}

bool BaseRequest::GetCacheFilePath(const String& key, String& path) const
{
    if (key.IsEmpty()) {
        return false;
    }
    std::string bytes = key.ToUtf8();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    unsigned char name[64];
    if (Util::base64_encode(name, sizeof name, digest, sizeof digest) == 0) {
        return false;
    }
    path = cacheDir_;
    path.Append("/");
    path.Append(reinterpret_cast<const char*>(name));
    return true;
}

bool BaseRequest::SaveToCache(const String& key, const ByteBuffer& body)
{
    String path;
    if (!GetCacheFilePath(key, path)) {
        return false;
    }
    // Written beside its place and moved in whole: a cut leaves no half reply to be served.
    String part(path);
    part.Append(".part");
    bool written = false;
    {
        Kwd::Io::File file;
        written = !IsFailed(file.Construct(part, String("w"), true)) &&
                  !IsFailed(file.Write(body.GetPointer(), body.GetLimit())) && !IsFailed(file.Flush());
    }
    if (written && Kwd::Io::File::IsFileExist(path)) {
        written = !IsFailed(Kwd::Io::File::Remove(path));
    }
    if (written) {
        written = !IsFailed(Kwd::Io::File::Move(part, path));
    }
    if (!written) {
        MUSIC_LOG(LOGTYPE_ERROR, kBaseRequestTag, "File Write error...");
        Kwd::Io::File::Remove(part);
        return false;
    }
    MUSIC_LOG(LOGTYPE_DEBUG, kBaseRequestTag, "SaveToCache is succeeded.");
    return true;
}

bool BaseRequest::RemoveAllCacheFile() { return !IsFailed(Util::DeleteAllFiles(cacheDir_)); }

ByteBuffer* BaseRequest::LoadFromCacheN(const String& key)
{
    String path;
    if (!GetCacheFilePath(key, path) || !Kwd::Io::File::IsFileExist(path)) {
        MUSIC_LOG(LOGTYPE_ERROR, kBaseRequestTag, "Cache Filed doesn't exist.");
        return nullptr;
    }
    std::string bytes;
    if (!Util::ReadWholeFile(path, bytes)) {
        MUSIC_LOG(LOGTYPE_ERROR, kBaseRequestTag, "iRead is different with iFileSize");
        return nullptr;
    }
    if (bytes.empty()) {
        MUSIC_LOG(LOGTYPE_ERROR, kBaseRequestTag, "iRead is zero ");
        return nullptr;
    }
    MUSIC_LOG(LOGTYPE_DEBUG, kBaseRequestTag, "LoadFromCacheN is succeeded. ");
    return NewBuffer(bytes);
}

bool BaseRequest::RemoveCacheFile(const String& key)
{
    String path;
    return GetCacheFilePath(key, path) && Kwd::Io::File::IsFileExist(path) && !IsFailed(Kwd::Io::File::Remove(path));
}
