#include "engine/gostra_net_wifi_mgr.h"

#include <cstring>

#include "engine/gostra_http_field.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"

using Kwd::Base::String;
using Kwd::Net::Http::HttpSession;
using Kwd::Net::Http::HttpTransaction;

const char CGostraNetWifiMgr::kProbeBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<TarvineProtocol deviceModel=\"QR-M2300\" networkType=\"111\" lang=\"EN\" version=\"1.0\">\n"
    "<request id=\"2200\" name=\"countrySearch\" numParam=\"1\" transactionId=\"1\">\n"
    "<param name=\"latestCountryCode\">234</param>\n"
    "</request>\n"
    "</TarvineProtocol>";

namespace {

void SetUsingWifi(bool on)
{
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetUsingWifi(on);
    }
}

}  // namespace

CGostraNetWifiMgr::CGostraNetWifiMgr(IGostraNetWifiMgrNotifier* notifier)
    : wifi_(std::make_unique<Kwd::Net::Wifi::WifiManager>()),
      timer_(std::make_unique<Kwd::Base::Runtime::Timer>()),
      notifier_(notifier)
{}

CGostraNetWifiMgr::~CGostraNetWifiMgr()
{
    wifi_.reset();
    if (timer_) {
        timer_->Cancel();
        timer_.reset();
    }
    DropProbe();
}

result CGostraNetWifiMgr::Construct()
{
    GostraLog("[GostraNet][WifiMgr]Construct WifiManager");
    probeState_ = IDLE;
    result r = wifi_->Construct(*this);
    if (IsFailed(r)) {
        GostraLog("[GOSTRAENG][NET][WIFIMGR]fail to construct WifiManager");
        return r;
    }
    r = timer_->Construct(*this);
    if (IsFailed(r)) {
        GostraLog("[GOSTRAENG][NET]WiFiMgr Timer construction failed! reason = %s", GetErrorMessage(r));
        return r;
    }
    activated_ = wifi_->IsActivated();
    connected_ = wifi_->IsConnected();
    if (connected_) {
        SetUsingWifi(true);
    }
    return E_SUCCESS;
}

void CGostraNetWifiMgr::OnWifiActivated(result r)
{
    if (IsFailed(r)) {
        GostraLog("[NET][WIFIMGR] WiFi activation failed");
        return;
    }
    GostraLog("[NET][WIFIMGR] WiFi activated");
    activated_ = true;
}

void CGostraNetWifiMgr::OnWifiDeactivated(result r)
{
    if (IsFailed(r)) {
        GostraLog("[NET][WIFIMGR] WiFi deactivation failed");
        return;
    }
    GostraLog("[NET][WIFIMGR] WiFi deactivated");
    activated_ = false;
}

void CGostraNetWifiMgr::Restart(int milliseconds, const char* failureLine)
{
    if (!timer_) {
        GostraLog("[GostraNet][WifiMgr]No Timer instance");
        return;
    }
    timer_->Cancel();
    if (IsFailed(timer_->Start(milliseconds))) {
        GostraLog("%s", failureLine);
    }
}

void CGostraNetWifiMgr::OnWifiConnected(const String&, result r)
{
    GostraLog("[NET][WIFIMGR] WiFi connected");
    if (IsFailed(r)) {
        GostraLog("[GostraNet][WifiMgr]Fail to connect WIFI. reason = %s", GetErrorMessage(r));
        return;
    }
    SetUsingWifi(true);
    connected_ = true;
    probeState_ = IDLE;
    Restart(kProbeDelayMs, "[GostraNet][WifiMgr]Fail to start wifi connect timer");
}

void CGostraNetWifiMgr::DropProbe()
{
    if (session_ && IsFailed(session_->CloseAllTransactions())) {
        GostraLog("[GostraNet][WifiMgr]Fail to close transactions");
    }
    transaction_.reset();
    session_.reset();
}

void CGostraNetWifiMgr::OnWifiDisconnected()
{
    GostraLog("[NET][WIFIMGR] WiFi disconnected");
    SetUsingWifi(false);
    if (timer_) {
        timer_->Cancel();
    }
    DropProbe();
    probeState_ = IDLE;
    connected_ = false;
}

void CGostraNetWifiMgr::OnWifiScanCompletedN(const Kwd::Base::Collection::IList* list, result)
{
    GostraLog("[NET][WIFIMGR] WiFi scan completed");
    if (list != nullptr) {
        const_cast<Kwd::Base::Collection::IList*>(list)->RemoveAll(true);
        delete list;
    }
}

void CGostraNetWifiMgr::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    GostraLog("[GostraNet][WifiMgr] Timer expired current state = %d", probeState_);
    timer.Cancel();
    if (probeState_ == IDLE) {
        if (!connected_) {
            GostraLog("[GostraNet][WifiMgr]Wifi is not connected, ignore checking IP routable");
        } else if (IsFailed(StartCheckingIpRoutable())) {
            GostraLog("[GostraNet][WifiMgr]Fail to start check routing. stop it.");
        } else {
            probeState_ = SUBMITTED;
        }
    } else if (probeState_ == SUCCEEDED) {
        if (notifier_ == nullptr) {
            GostraLog("[GostraNet][WifiMgr]Observer is not valid");
            return;
        }
        notifier_->NotifyRoutableWifiConnected();
        GostraLog("[GostraNet][WifiMgr]Wifi AP Successfully connected");
    }
}

String CGostraNetWifiMgr::ProbeUrl() const
{
    String url(L"http://");
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        url += config->GetHubUrl();
    }
    url += String(L"/ods.as");
    return url;
}

result CGostraNetWifiMgr::CreateHttpSession()
{
    if (session_) {
        if (IsFailed(session_->CloseAllTransactions())) {
            GostraLog("[GostraNet][WifiMgr]Fail to close all sessions, reason = %s", "E_FAILURE");
        }
        transaction_.reset();
        session_.reset();
    } else {
        GostraLog("[GostraNet][WifiMgr]No Http Session pointer");
    }
    auto session = std::make_unique<HttpSession>();
    result r = session->Construct(Kwd::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, ProbeUrl(), nullptr,
                                  Kwd::Net::Http::NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
    if (!IsFailed(r)) {
        session_ = std::move(session);
        return E_SUCCESS;
    }
    if (r == Kwd::E_MAX_EXCEEDED && !maxSessionRetried_) {
        maxSessionRetried_ = true;
        GostraLog("[GostraNet][Wifimgr]Max session exceeded retry once more.");
        probeState_ = IDLE;
        Restart(kMaxSessionRetryMs, "[GostraNet][WifiMgr]Fail to start retry timer");
        return r;
    }
    if (r == Kwd::E_MAX_EXCEEDED) {
        maxSessionRetried_ = false;
    }
    GostraLog("[GOSTRANET][WifiMgr]Fail to construct HttpSession reason = %s", GetErrorMessage(r));
    return r;
}

result CGostraNetWifiMgr::StartCheckingIpRoutable()
{
    GostraLog("[GostraNet][WifiMgr]Start to check IP routable");
    result r = CreateHttpSession();
    if (IsFailed(r)) {
        GostraLog("[GostraNet][WifiMgr]Fail to create http session");
        return r;
    }
    transaction_.reset(session_->OpenTransactionN());
    if (!transaction_) {
        GostraLog("[GostraNet][WifiMgr]Fail to open transaction");
        return E_FAILURE;
    }
    const int length = static_cast<int>(std::strlen(kProbeBody));
    Kwd::Base::ByteBuffer body;
    r = body.Construct(length);
    if (IsFailed(r)) {
        GostraLog("[GostraNet][WifiMgr]Fail create body buffer, reason = %s", GetErrorMessage(r));
    } else if (IsFailed(r = body.SetArray(reinterpret_cast<const Kwd::byte*>(kProbeBody), 0, length))) {
        GostraLog("[GostraNet][WifiMgr]Fail to set array, reason = %s", GetErrorMessage(r));
    } else if (IsFailed(r = transaction_->AddHttpTransactionListener(*this))) {
        GostraLog("[GostraNet][WifiMgr]Fail to add listener, reason = %s", GetErrorMessage(r));
    } else if (transaction_->GetRequest() == nullptr) {
        GostraLog("[GostraNet][WifiMgr]Fail to get Request");
        r = E_FAILURE;
    } else if (IsFailed(r = transaction_->GetRequest()->SetUri(ProbeUrl()))) {
        GostraLog("[GostraNet][WifiMgr]Fail to set URI, reason = %s", GetErrorMessage(r));
    } else if (IsFailed(r = transaction_->GetRequest()->SetMethod(Kwd::Net::Http::NET_HTTP_METHOD_POST))) {
        GostraLog("[GostraNet][WifiMgr]Fail to set method, reason = %s", GetErrorMessage(r));
    } else {
        body.Flip();
        if (IsFailed(r = transaction_->GetRequest()->WriteBody(body))) {
            GostraLog("[GostraNet][WifiMgr]Fail to write body, reason = %s", GetErrorMessage(r));
        } else if (IsFailed(r = transaction_->Submit())) {
            GostraLog("[GostraNet][WifiMgr]Fail to submit, reason = %s", GetErrorMessage(r));
        }
    }
    if (IsFailed(r)) {
        transaction_.reset();
    }
    return r;
}

bool CGostraNetWifiMgr::IsRoutableAnswer(HttpTransaction& transaction)
{
    Kwd::Net::Http::HttpResponse* response = transaction.GetResponse();
    if (response == nullptr) {
        GostraLog("[GostraNet][WifiMgr]No Response, IP routable failed");
        return false;
    }
    Kwd::Net::Http::HttpHeader* header = response->GetHeader();
    if (header == nullptr) {
        GostraLog("[GostraNet][WifiMgr]No HttpHeader, IP routable failed");
        return false;
    }
    String type;
    GostraLastFieldValue(*header, String(L"Content-Type"), type);
    if (type.GetLength() < 8) {
        GostraLog("[GostraNet][WifiMgr]No content Type field, IP routable failed");
        return false;
    }
    GostraLog("[GostraNet][WifiMgr]Server response content Type = %ls", type.GetPointer());
    type.Trim();
    String head;
    type.SubString(0, 8, head);
    int status = response->GetStatusCode();
    if (head != String(L"text/xml") || status != 200) {
        GostraLog("[GostraNet][WifiMgr]IP routable failed response code = %d", status);
        return false;
    }
    GostraLog("[GostraNet][WifiMgr]IP routable success.");
    return true;
}

void CGostraNetWifiMgr::OnTransactionCompleted(HttpSession& session, HttpTransaction& transaction)
{
    GostraLog("[GostraNet][WifiMgr]IP routable Check!");
    bool routable = IsRoutableAnswer(transaction);
    if (&session == session_.get()) {
        transaction_.reset();
        session_.reset();
    }
    if (!routable) {
        probeState_ = IDLE;
        return;
    }
    probeState_ = SUCCEEDED;
    Restart(kNotifyDelayMs, "[GostraNet][WifiMgr]Fail to start wifi connect timer");
}

void CGostraNetWifiMgr::OnTransactionAborted(HttpSession& session, HttpTransaction&, result)
{
    GostraLog("[NET][WIFIMGR]IP routable failed!");
    if (&session == session_.get()) {
        transaction_.reset();
        session_.reset();
    }
    probeState_ = IDLE;
}

result CGostraNetWifiMgr::GetWifiAccountId(Kwd::Net::NetAccountId& id) const
{
    Kwd::Net::NetAccountManager accounts;
    result r = accounts.Construct();
    if (IsFailed(r)) {
        GostraLog("[GostraNet][WifiMgr]Fail to construct NetAccountManager reasion = %s", GetErrorMessage(r));
        return r;
    }
    id = accounts.GetNetAccountId(Kwd::Net::NET_BEARER_WIFI);
    GostraLog("[GostraNet][WifiMgr]Wifi account id = %d", static_cast<int>(id));
    return E_SUCCESS;
}
