#include "account/gostra_direct_bill_net_connection.h"

#include "account/gostra_payment_lists.h"
#include "engine/gostra_configuration.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/base/byte_buffer.h"

using Kwd::Base::String;
using namespace Kwd::Net;

CGostraDirectBillNetConnection::CGostraDirectBillNetConnection() = default;

CGostraDirectBillNetConnection::~CGostraDirectBillNetConnection()
{
    transaction_.reset();
    session_.reset();
    if (connection_ != nullptr) {
        connection_->RemoveNetConnectionListener(*this);
        connection_->Close();
    }
}

result CGostraDirectBillNetConnection::Construct(IGostraDirectBillNetConnectionObserver* observer)
{
    if (observer == nullptr) {
        return E_FAILURE;
    }
    observer_ = observer;
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config != nullptr && config->debugMode > 0) {
        auto file = std::make_unique<Kwd::Io::File>();
        if (!IsFailed(file->Construct(String(kDumpPath), String(L"w+")))) {
            dumpFile_ = std::move(file);
        }
    }
    return E_SUCCESS;
}

result CGostraDirectBillNetConnection::StartPurchase(const String& url) { return StartPurchase(url, String()); }

NetAccountId CGostraDirectBillNetConnection::ChooseAccount(const String& apnNames) const
{
    NetAccountManager manager;
    if (IsFailed(manager.Construct())) {
        return INVALID_HANDLE;
    }
    if (!apnNames.IsEmpty()) {
        std::unique_ptr<Kwd::Base::Collection::IList> names(manager.GetNetAccountNamesN());
        for (const String& wanted : GostraSplitKeepingEmpty(apnNames, L';')) {
            for (int i = 0; names != nullptr && !wanted.IsEmpty() && i < names->GetCount(); ++i) {
                const auto* name = static_cast<const String*>(names->GetAt(i));
                if (name != nullptr && name->Equals(wanted, false)) {
                    const NetAccountId id = manager.GetAppNetAccountId(*name);
                    if (names != nullptr) {
                        names->RemoveAll(true);
                    }
                    return id;
                }
            }
        }
        if (names != nullptr) {
            names->RemoveAll(true);
        }
    }
    return manager.GetNetAccountId(NET_BEARER_PS);
}

result CGostraDirectBillNetConnection::StartPurchase(const String& url, const String& apnNames)
{
    if (url.IsEmpty()) {
        return E_FAILURE;
    }
    billingUrl_ = url;
    apnNames_ = apnNames;
    redirects_ = 0;
    const NetAccountId account = ChooseAccount(apnNames);
    if (account == INVALID_HANDLE) {
        return E_FAILURE;
    }
    auto connection = std::make_unique<NetConnection>();
    result r = connection->Construct(account);
    if (!IsFailed(r)) {
        r = connection->AddNetConnectionListener(*this);
    }
    if (!IsFailed(r)) {
        r = connection->Start();
    }
    if (IsFailed(r)) {
        return r;
    }
    connection_ = std::move(connection);
    const NetConnectionState state = connection_->GetConnectionState();
    if (state == NET_CONNECTION_STATE_STARTED || state == NET_CONNECTION_STATE_RESUMED ||
        state == NET_CONNECTION_STATE_SUSPENDED) {
        return SendHttpRequest();
    }
    return E_SUCCESS;
}

void CGostraDirectBillNetConnection::OnNetConnectionStarted(NetConnection&, result r)
{
    // A connection already up when the purchase began has its call out; a second one would
    // reach the operator's billing twice.
    if (!IsFailed(r) && transaction_ != nullptr) {
        return;
    }
    if (IsFailed(r) || IsFailed(SendHttpRequest())) {
        Report(false);
    }
}

void CGostraDirectBillNetConnection::OnNetConnectionStopped(NetConnection&, result r)
{
    GostraLog("[GostraDirectBill]connection stopped: %s", Kwd::GetErrorMessage(r));
}

void CGostraDirectBillNetConnection::OnNetConnectionSuspended(NetConnection&)
{
    GostraLog("[GostraDirectBill]connection suspended");
}

void CGostraDirectBillNetConnection::OnNetConnectionResumed(NetConnection&)
{
    GostraLog("[GostraDirectBill]connection resumed");
}

result CGostraDirectBillNetConnection::SendHttpRequest()
{
    if (connection_ == nullptr) {
        return E_FAILURE;
    }
    if (session_ != nullptr) {
        transaction_.reset();
        result r = session_->CloseAllTransactions();
        if (IsFailed(r)) {
            return r;
        }
        session_.reset();
    }
    auto session = std::make_unique<Http::HttpSession>();
    result r = session->Construct(*connection_, Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr, billingUrl_, nullptr,
                                  Http::NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC);
    if (IsFailed(r)) {
        return r;
    }
    std::unique_ptr<Http::HttpTransaction> transaction(session->OpenTransactionN());
    if (transaction == nullptr) {
        return E_FAILURE;
    }
    r = transaction->AddHttpTransactionListener(*this);
    if (!IsFailed(r)) {
        r = transaction->GetRequest()->SetUri(billingUrl_);
    }
    if (!IsFailed(r)) {
        r = transaction->GetRequest()->SetMethod(Http::NET_HTTP_METHOD_GET);
    }
    if (!IsFailed(r)) {
        r = transaction->Submit();
    }
    if (IsFailed(r)) {
        return r;
    }
    session_ = std::move(session);
    transaction_ = std::move(transaction);
    return E_SUCCESS;
}

void CGostraDirectBillNetConnection::Report(bool success)
{
    if (observer_ != nullptr) {
        observer_->NotifyDirectBillConnectionResult(success);
    }
}

void CGostraDirectBillNetConnection::Dump(const std::string& bytes)
{
    if (dumpFile_ != nullptr && !bytes.empty()) {
        dumpFile_->Write(bytes.data(), static_cast<int>(bytes.size()));
    }
}

void CGostraDirectBillNetConnection::OnTransactionHeaderCompleted(Http::HttpSession&,
                                                                  Http::HttpTransaction& transaction, int, bool)
{
    Http::HttpResponse* response = transaction.GetResponse();
    if (dumpFile_ != nullptr && response != nullptr) {
        std::unique_ptr<String> raw(response->GetHeader()->GetRawHeaderN());
        if (raw != nullptr) {
            Dump(raw->ToUtf8());
        }
    }
}

void CGostraDirectBillNetConnection::OnTransactionReadyToRead(Http::HttpSession&, Http::HttpTransaction& transaction,
                                                              int)
{
    Http::HttpResponse* response = transaction.GetResponse();
    std::unique_ptr<Kwd::Base::ByteBuffer> body(response != nullptr ? response->ReadBodyN() : nullptr);
    if (body != nullptr && dumpFile_ != nullptr) {
        Dump(
            std::string(reinterpret_cast<const char*>(body->GetPointer()), static_cast<std::size_t>(body->GetLimit())));
    }
}

void CGostraDirectBillNetConnection::OnTransactionAborted(Http::HttpSession&, Http::HttpTransaction&, result r)
{
    GostraLog("[GostraDirectBill]billing call aborted: %s", Kwd::GetErrorMessage(r));
    Report(false);
}

void CGostraDirectBillNetConnection::OnTransactionCompleted(Http::HttpSession&, Http::HttpTransaction& transaction)
{
    if (dumpFile_ != nullptr) {
        dumpFile_->Flush();
    }
    Http::HttpResponse* response = transaction.GetResponse();
    if (response == nullptr) {
        Report(false);
        return;
    }
    const int status = response->GetStatusCode();
    if (status == 200) {
        Report(true);
        return;
    }
    if (status != 301 && status != 302 && status != 303) {
        Report(false);
        return;
    }
    String location;
    for (const auto& [name, value] : response->GetHeader()->Fields()) {
        if (name.Equals(String(L"Location"), false)) {
            location = value;
        }
    }
    location.Trim();
    // A redirect loop would keep the buyer waiting on the operator for ever.
    if (location.IsEmpty() || redirects_ >= kMaxRedirects) {
        Report(false);
        return;
    }
    ++redirects_;
    billingUrl_ = location;
    if (IsFailed(SendHttpRequest())) {
        Report(false);
    }
}
