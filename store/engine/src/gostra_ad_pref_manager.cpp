#include "engine/gostra_ad_pref_manager.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"

using Kwd::Base::String;
using Kwd::Net::Http::HttpSession;
using Kwd::Net::Http::HttpTransaction;

namespace {

// A query value as it may travel: unreserved characters kept, every other byte %XX.
String QueryValue(const String& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text.ToUtf8()) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return String(out.c_str());
}

String AdPrefUrl(const char* path)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    return String(L"https://") + (config ? config->GetAdPrefHost() : String()) + String(path);
}

}  // namespace

GostraAdPrefManager::~GostraAdPrefManager()
{
    if (session_ && IsFailed(session_->CloseAllTransactions())) {
        GostraLog("[GOSTRA][AD] Fail to close transactions reason = %s", "E_FAILURE");
    }
    transaction_.reset();
    session_.reset();
}

result GostraAdPrefManager::Construct(IGostraCheckAdPrefEnableObserver* observer)
{
    observer_ = observer;
    return E_SUCCESS;
}

void GostraAdPrefManager::GetDeviceId(String& id)
{
    id = CGostraUtil::GetDeviceId();
    GostraLog("[GOSTRA][AD] deviceIdStr = [%ls]", id.GetPointer());
}

result GostraAdPrefManager::MakeSendReqeustForOPT(int itemId)
{
    String id;
    GetDeviceId(id);
    String url = AdPrefUrl(itemId == kOptInItemId ? "/api/optin?did=" : "/api/optout?did=") + QueryValue(id);
    step_ = ADPREF_STEP_OPT;
    return SendHttpRequest(url);
}

result GostraAdPrefManager::MakeSendReqeustForCheckAdPref()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    String id;
    GetDeviceId(id);
    String url = AdPrefUrl("/api/checkoptin?did=") + QueryValue(id) + String(L"&mcc=") + QueryValue(config->GetMcc());
    step_ = ADPREF_STEP_CHECK;
    body_.clear();
    return SendHttpRequest(url);
}

result GostraAdPrefManager::SendHttpRequest(const String& url)
{
    if (!session_) {
        auto session = std::make_unique<HttpSession>();
        result r = session->Construct(Kwd::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, url, nullptr,
                                      Kwd::Net::Http::NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
        if (IsFailed(r)) {
            GostraLog("[GOSTRA][AD] Fail to Construct HttpSession - %s", GetErrorMessage(r));
            return r;
        }
        session_ = std::move(session);
    }
    transaction_.reset(session_->OpenTransactionN());
    if (!transaction_) {
        result r = Kwd::GetLastResult();
        GostraLog("[nuvraStubIconSample] Fail to OpenTransaction - %s", GetErrorMessage(r));
        return IsFailed(r) ? r : E_FAILURE;
    }
    result r = transaction_->AddHttpTransactionListener(*this);
    if (IsFailed(r)) {
        GostraLog("[nuvraStubIconSample] Fail to AddHttpTransactionListener() - %s", GetErrorMessage(r));
    } else if (transaction_->GetRequest() == nullptr) {
        r = E_FAILURE;
        GostraLog("[nuvraStubIconSample] Fail to get pReqeust - %s", GetErrorMessage(r));
    } else if (IsFailed(r = transaction_->GetRequest()->SetUri(url))) {
        GostraLog("[nuvraStubIconSample] Fail to get SetUri() - %s", GetErrorMessage(r));
    } else if (IsFailed(r = transaction_->GetRequest()->SetMethod(Kwd::Net::Http::NET_HTTP_METHOD_GET))) {
        GostraLog("[nuvraStubIconSample] Fail to get SetMethod() - %s", GetErrorMessage(r));
    } else if (IsFailed(r = transaction_->Submit())) {
        GostraLog("[nuvraStubIconSample] Fail to get Submit() - %s", GetErrorMessage(r));
    }
    if (IsFailed(r)) {
        transaction_.reset();
    }
    return r;
}

void GostraAdPrefManager::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int)
{
    GostraLog("[GOSTRA][AD]OnTransactionReadyToRead()");
    Kwd::Net::Http::HttpResponse* response = transaction.GetResponse();
    if (step_ != ADPREF_STEP_CHECK || response == nullptr) {
        return;
    }
    GostraLog("[GOSTRA][AD] Check Option Enabled (statusCode = %d", response->GetStatusCode());
    std::unique_ptr<Kwd::Base::ByteBuffer> bytes(response->ReadBodyN());
    if (bytes && response->GetStatusCode() == 200 && body_.size() < 65536) {
        body_.append(reinterpret_cast<const char*>(bytes->GetPointer()), static_cast<std::size_t>(bytes->GetLimit()));
    }
}

void GostraAdPrefManager::CheckResultCode(const std::string& body)
{
    // The answer is read byte by byte (Latin-1); the tag and its words are ASCII.
    std::size_t tag = body.find("<optin>");
    enabled_ = false;
    if (tag == std::string::npos) {
        GostraLog("[GOSTRA][AD] Response not found");
        return;
    }
    std::string rest = body.substr(tag + 7, 5);
    if (rest.rfind("true", 0) == 0) {
        GostraLog("[GOSTRA][AD] Server Opt is Enable!!");
        enabled_ = true;
    } else if (rest.rfind("false", 0) == 0) {
        GostraLog("[GOSTRA][AD] Server Opt is Disable!!");
    } else {
        GostraLog("[GOSTRA][AD] Server response is invalid");
    }
}

void GostraAdPrefManager::EndRequest(HttpSession& session)
{
    if (&session == session_.get()) {
        transaction_.reset();
        session_.reset();
    }
}

void GostraAdPrefManager::OnTransactionCompleted(HttpSession& session, HttpTransaction& transaction)
{
    GostraLog("[GOSTRA][AD] OnTransactionCompleted()");
    int status = transaction.GetResponse() ? transaction.GetResponse()->GetStatusCode() : 0;
    GostraLog("[GOSTRA][AD] result = [%d]", status);
    if (step_ == ADPREF_STEP_CHECK && status == 200) {
        CheckResultCode(body_);
    }
    body_.clear();
    EndRequest(session);
    if (observer_ == nullptr) {
        return;
    }
    if (step_ == ADPREF_STEP_CHECK) {
        observer_->NotifyCheckAdPrefEnableComplete(ADPREF_STEP_CHECK, status == 200 && enabled_);
    } else if (step_ == ADPREF_STEP_OPT) {
        observer_->NotifyCheckAdPrefEnableComplete(ADPREF_STEP_OPT, status == 200);
    }
}

void GostraAdPrefManager::OnTransactionAborted(HttpSession& session, HttpTransaction&, result)
{
    GostraLog("[GOSTRA][AD] OnTransactionAborted()");
    body_.clear();
    EndRequest(session);
    if (observer_) {
        observer_->NotifyCheckAdPrefEnableComplete(step_, false);
    }
}

void GostraAdPrefManager::OnTransactionCertVerificationRequiredN(HttpSession& session, HttpTransaction& transaction,
                                                                 String* pCert)
{
    delete pCert;
    // Never accepted: closing it ends the request as aborted.
    session.CloseTransaction(transaction);
}
