#include "yx/platform/qxv_http_client.h"

#include <memory>
#include <new>
#include <optional>

#include "kwd/net/wifi_manager.h"
#include "yx/base/logger.h"
#include "yx/base/url.h"
#include "yx/accounts/client_task_processor.h"
#include "yx/core/client_context.h"
#include "yx/port/conversions.h"

using namespace Kwd::Net;

namespace {

YxLogger* httpLog() { return YxLogger::getLogger("sdapi.qxv"); }

constexpr uint32_t kValidationTask = 310;  // Yx_TASK_SEND_MSISDN_VALIDATION
constexpr YxResult kCanceled = 0xC0010009;

YxResult converted(Kwd::result r) { return kwdResultToYxResult(r); }

// The field's values joined with ";"; deleting the enumerator deletes the strings it walked.
YxString joinedValues(const Http::HttpHeader& header, const Kwd::Base::String& name)
{
    std::unique_ptr<Kwd::Base::Collection::IEnumerator> values(header.GetFieldValuesN(name));
    YxString joined(u"");
    bool first = true;
    while (values && values->MoveNext() == Kwd::E_SUCCESS) {
        if (!first)
            joined.append(u";");
        joined.append(kwdStringToYxString(*static_cast<const Kwd::Base::String*>(values->GetCurrent())));
        first = false;
    }
    return joined;
}

// The charset a Content-Type names, lower case; empty when it names none.
std::string charsetOf(const YxString& contentType)
{
    if (contentType.isNull())
        return "";
    std::string text;
    for (uint32_t i = 0; i < contentType.length(); ++i) {
        const char16_t c = contentType.c_str()[i];
        text += (c >= u'A' && c <= u'Z') ? static_cast<char>(c - u'A' + u'a') : c < 0x80 ? static_cast<char>(c) : '?';
    }
    const size_t at = text.find("charset=");
    if (at == std::string::npos)
        return "";
    std::string charset = text.substr(at + 8);
    charset = charset.substr(0, charset.find_first_of("; "));
    if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"')
        charset = charset.substr(1, charset.size() - 2);
    return charset;
}

// The length a Content-Length announces; UINT64_MAX past any 64-bit count, none when absent or
// no number (the platform would not have taken it).
std::optional<uint64_t> announcedLength(const YxString& length)
{
    if (length.isNull() || length.length() == 0)
        return std::nullopt;
    uint64_t value = 0;
    for (uint32_t i = 0; i < length.length(); ++i) {
        const char16_t c = length.c_str()[i];
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (value > (UINT64_MAX - 9) / 10)
            return UINT64_MAX;
        value = value * 10 + (c - u'0');
    }
    return value;
}

}  // namespace

YxQXVHTTPClient::YxQXVHTTPClient(YxClientTaskProcessor* context, Wifi::WifiManager* wifiManager)
    : context_(context), wifiManager_(wifiManager)
{}

YxQXVHTTPClient::~YxQXVHTTPClient() { cleanup(true); }

bool YxQXVHTTPClient::canUseWifi(const YxHTTPTransaction& transaction) const
{
    const YxClientTask* parent = context_ ? context_->getTask(transaction.getParentTaskId()) : nullptr;
    return !(parent && parent->type == kValidationTask);
}

YxResult YxQXVHTTPClient::makeRequestPlat(const YxHTTPTransaction& transaction)
{
    if (connection_ && usingWifi_ && !canUseWifi(transaction))
        cleanupSession();
    current_ = transaction;
    body_.reset();
    if (!connection_ || !accountManager_)
        return initConnection();
    if (connectionStartPending_)
        return yx::kOk;
    return executeNextTransation();
}

YxResult YxQXVHTTPClient::initConnection()
{
    if (YxLogger* log = httpLog())
        log->debug("YxQXVHTTPClient::initConnection");
    connectionStartPending_ = false;
    if (!accountManager_)
        accountManager_ = new (std::nothrow) NetAccountManager;
    if (!connection_)
        connection_ = new (std::nothrow) NetConnection;
    if (!accountManager_ || !connection_) {
        cleanupSession();
        return yx::kOutOfMemory;
    }
    const Kwd::result constructed = accountManager_->Construct();
    if (Kwd::IsFailed(constructed)) {
        if (YxLogger* log = httpLog())
            log->error("failed to construct account manager");
        cleanupSession();
        return converted(constructed);
    }
    const NetAccountId account = chooseAccount();
    if (account == INVALID_HANDLE) {
        if (YxLogger* log = httpLog())
            log->error("no net connection available for http request");
        cleanupSession();
        return yx::kFailed;
    }
    Kwd::result r = connection_->Construct(account);
    if (!Kwd::IsFailed(r))
        r = connection_->AddNetConnectionListener(*this);
    if (!Kwd::IsFailed(r))
        r = connection_->Start();
    if (Kwd::IsFailed(r)) {
        cleanupSession();
        if (YxLogger* log = httpLog())
            log->error("failed to initialize http net connection");
        return converted(r);
    }
    connectionStartPending_ = true;
    return yx::kOk;
}

NetAccountId YxQXVHTTPClient::chooseAccount()
{
    usingWifi_ = false;
    const NetAccountId wifi = accountManager_->GetNetAccountId(NET_BEARER_WIFI);
    if (canUseWifi(current_) && wifi != INVALID_HANDLE) {
        if (!wifiManager_)
            return wifi;
        if (wifiManager_->IsActivated() && wifiManager_->IsConnected()) {
            usingWifi_ = true;
            if (YxLogger* log = httpLog())
                log->debug("using wifi for http connection");
            return wifi;
        }
    }
    const NetAccountId sns = accountManager_->GetAppNetAccountId(Kwd::Base::String(u"SNS"));
    return sns != INVALID_HANDLE ? sns : accountManager_->GetAppNetAccountId(Kwd::Base::String(u"EMail"));
}

void YxQXVHTTPClient::OnNetConnectionStarted(NetConnection&, Kwd::result r)
{
    connectionStartPending_ = false;
    if (Kwd::IsFailed(r)) {
        cleanup(true);
        completeRequest(converted(r));
        return;
    }
    if (current_.isNull()) {
        cleanup(false);
        return;
    }
    const YxResult started = executeNextTransation();
    if (yx::failed(started))
        completeRequest(started);
}

void YxQXVHTTPClient::OnNetConnectionStopped(NetConnection&, Kwd::result r)
{
    connectionStartPending_ = false;
    const bool wasCurrent = !current_.isNull();
    cleanup(true);
    if (wasCurrent)
        completeRequest(converted(r));
}

YxResult YxQXVHTTPClient::executeNextTransation()
{
    if (YxLogger* log = httpLog())
        log->debug("YxQXVHTTPClient::executeNextTransation");
    const YxHTTPRequest request = current_.getRequest();
    Http::HttpHeader common;
    for (uint32_t i = 0; i < request.getHeaderCount(); ++i) {
        const YxHTTPMessageHeader header = request.getHeaderAtIndex(i);
        common.AddField(yxStringToKwdString(header.getName()), yxStringToKwdString(header.getValue()));
    }
    const YxString target = request.getTargetUrl();
    YxUrl hostOnly(target.isNull() ? u"" : target.c_str());
    hostOnly.remove(YxUrl::kPath);
    hostOnly.remove(YxUrl::kQueryArgs);
    const Kwd::Base::String hostAddress = yxStringToKwdString(hostOnly.getUrlStr(false));

    delete session_;
    session_ = new (std::nothrow) Http::HttpSession;
    Kwd::result r = session_ ? Kwd::E_SUCCESS : Kwd::E_OUT_OF_MEMORY;
    if (session_)
        r = session_->Construct(*connection_, Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, hostAddress, &common,
                                Http::NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
    if (Kwd::IsFailed(r)) {
        if (YxLogger* log = httpLog())
            log->error("failed to construct http session. (result %d, %s)", static_cast<int>(r),
                       Kwd::GetErrorMessage(r));
        cleanup(false);
        return converted(r);
    }
    platformTransaction_ = session_->OpenTransactionN();
    if (!platformTransaction_) {
        r = Kwd::GetLastResult();
        if (YxLogger* log = httpLog())
            log->error("failed to open new http transaction. (result %d, %s)", static_cast<int>(r),
                       Kwd::GetErrorMessage(r));
    } else {
        Http::HttpRequest* platformRequest = platformTransaction_->GetRequest();
        r = platformRequest->SetMethod(Http::NET_HTTP_METHOD_GET);
        if (!Kwd::IsFailed(r))
            r = platformRequest->SetUri(yxStringToKwdString(target));
        if (!Kwd::IsFailed(r))
            r = platformTransaction_->AddHttpTransactionListener(*this);
        if (!Kwd::IsFailed(r))
            r = platformTransaction_->Submit();
    }
    if (Kwd::IsFailed(r)) {
        if (YxLogger* log = httpLog())
            log->error("executeNextTransation failed! (result %d, %s)", static_cast<int>(r), Kwd::GetErrorMessage(r));
        cleanup(false);
    }
    return converted(r);
}

void YxQXVHTTPClient::OnTransactionHeaderCompleted(Http::HttpSession&, Http::HttpTransaction& transaction, int, bool)
{
    if (YxLogger* log = httpLog())
        log->debug("YxQXVHTTPClient::OnTransactionHeaderCompleted");
    Http::HttpResponse* platformResponse = transaction.GetResponse();
    YxHTTPResponse response(static_cast<int32_t>(current_.getTransactionId()));
    response.setResponseStatusCode(platformResponse->GetStatusCode());
    Http::HttpHeader* header = platformResponse->GetHeader();
    std::unique_ptr<Kwd::Base::Collection::IList> names(header->GetFieldNamesN());
    for (int i = 0; names && i < names->GetCount(); ++i) {
        const auto* name = static_cast<const Kwd::Base::String*>(names->GetAt(i));
        const YxString joined = joinedValues(*header, *name);
        // A lone character says nothing a caller reads; the engine always dropped them.
        if (joined.length() >= 2)
            response.addHTTPHeader(kwdStringToYxString(*name), joined);
    }
    if (names)
        names->RemoveAll(true);
    const bool latin1 = charsetOf(response.getHeader(YxString(u"Content-Type")).getValue()) == "iso-8859-1";
    body_ = std::make_unique<YxHTTPBodyDecoder>(latin1 ? YxStringEncoding::ISO88591 : YxStringEncoding::UTF8);
    if (YxLogger* log = httpLog()) {
        const YxString text = response.toString();
        const YxString masked =
            YxClientContext::replaceRequestSecureKeyWithStars(text, current_.getRequest().getTargetUrl());
        log->debug("YxQXVHTTPClient::response %ls", masked.c_str());
    }
    current_.setResponse(response);
    current_.setResultCode(yx::kOk);
    const std::optional<uint64_t> length = announcedLength(response.getHeader(YxString(u"Content-Length")).getValue());
    if (length && *length > kMaxBodyBytes) {
        refuseBody();
        return;
    }
    if (length)
        body_->expect(static_cast<size_t>(*length));
}

void YxQXVHTTPClient::OnTransactionReadyToRead(Http::HttpSession&, Http::HttpTransaction& transaction, int)
{
    if (YxLogger* log = httpLog())
        log->debug("YxQXVHTTPClient::OnTransactionReadyToRead");
    if (!body_)
        body_ = std::make_unique<YxHTTPBodyDecoder>(YxStringEncoding::UTF8);
    std::unique_ptr<Kwd::Base::ByteBuffer> chunk(transaction.GetResponse()->ReadBodyN());
    const size_t size = chunk ? static_cast<size_t>(chunk->GetRemaining()) : 0;
    if (size > kMaxBodyBytes - body_->byteCount()) {
        refuseBody();
        return;
    }
    if (chunk)
        body_->append(reinterpret_cast<const char*>(chunk->GetPointer()) + chunk->GetPosition(), size);
    // Pieces add to the response the header made: its "Location" stays.
    if (current_.getResponse().isNull()) {
        YxHTTPResponse response(static_cast<int32_t>(current_.getTransactionId()));
        response.setResponseStatusCode(transaction.GetResponse()->GetStatusCode());
        current_.setResponse(response);
    }
    current_.setResultCode(yx::kOk);
}

void YxQXVHTTPClient::refuseBody()
{
    if (YxLogger* log = httpLog())
        log->warning("http response body above %d bytes - refused", static_cast<int>(kMaxBodyBytes));
    cleanup(false);
    completeRequest(kBodyTooLarge);
}

void YxQXVHTTPClient::OnTransactionCompleted(Http::HttpSession&, Http::HttpTransaction&)
{
    if (YxLogger* log = httpLog())
        log->debug("YxQXVHTTPClient::OnTransactionCompleted");
    // The text is made once, whole: the transaction is seen only once it has ended.
    if (body_ && body_->byteCount() > 0 && !current_.getResponse().isNull())
        current_.getResponse().setMessageBody(body_->finish());
    cleanup(false);
    completeRequest(yx::kOk);
}

void YxQXVHTTPClient::OnTransactionAborted(Http::HttpSession&, Http::HttpTransaction&, Kwd::result r)
{
    if (YxLogger* log = httpLog())
        log->debug("YxQXVHTTPClient::OnTransactionAborted");
    // The platform's own bound on a header is this client's too-large end, not a cancel.
    if (r == Kwd::E_MAX_EXCEEDED) {
        refuseBody();
        return;
    }
    cleanup(false);
    completeRequest(kCanceled);
}

void YxQXVHTTPClient::OnTransactionReadyToWrite(Http::HttpSession&, Http::HttpTransaction&, int)
{
    if (YxLogger* log = httpLog())
        log->debug("YxQXVHTTPClient::OnTransactionReadyToWrite");
}

void YxQXVHTTPClient::OnTransactionCertVerificationRequiredN(Http::HttpSession& session,
                                                             Http::HttpTransaction& transaction,
                                                             Kwd::Base::String* pCert)
{
    delete pCert;
    if (YxLogger* log = httpLog())
        log->debug("YxQXVHTTPClient::OnTransactionCertVerificationRequiredN");
    session.CloseTransaction(transaction);  // never accepted: the abort ends the request
}

YxResult YxQXVHTTPClient::cancelRequestPlat()
{
    if (YxLogger* log = httpLog())
        log->debug("cancelling current http request");
    if (platformTransaction_ && session_) {
        const Kwd::result r = session_->CloseAllTransactions();
        cleanup(false);
        return converted(r);
    }
    if (YxLogger* log = httpLog())
        log->debug("no http transaction to cancel");
    cleanup(false);
    return yx::kInvalidState;
}

void YxQXVHTTPClient::completeRequest(YxResult result)
{
    current_ = YxHTTPTransaction(YxObject());
    onRequestComplete(result);
}

void YxQXVHTTPClient::cleanup(bool force)
{
    // The queue still holds the transaction that runs: only it left, the session may go.
    delete platformTransaction_;
    platformTransaction_ = nullptr;
    if (force || getQueueSize() <= 1)
        cleanupSession();
}

void YxQXVHTTPClient::cleanupSession()
{
    if (session_) {
        session_->CloseAllTransactions();
        delete session_;
        session_ = nullptr;
    }
    if (connection_) {
        connection_->RemoveNetConnectionListener(*this);
        connection_->Close();
        delete connection_;
        connection_ = nullptr;
    }
    delete accountManager_;
    accountManager_ = nullptr;
    connectionStartPending_ = false;
}
