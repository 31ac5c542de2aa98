#include "kwd/net/http/http_session.h"

#include <algorithm>
#include <atomic>

#include "http_session_state.h"
#include "http_transaction_state.h"
#include "http_uri.h"
#include "net/connection_up.h"
#include "trust_file.h"

namespace Kwd::Net::Http {

namespace {

std::atomic<int> liveSessions{0};

}  // namespace

HttpSession::HttpSession() : state_(std::make_shared<State>()) {}

HttpSession::~HttpSession()
{
    std::vector<HttpTransaction*> open = state_->transactions;
    for (HttpTransaction* transaction : open) {
        delete transaction;
    }
    if (state_->constructed) {
        --liveSessions;
    }
}

result HttpSession::Construct(NetHttpSessionMode, const Base::String* pProxyAddr, const Base::String& hostAddr,
                              const HttpHeader* pCommonHeader, NetHttpCookieFlag flag)
{
    if (state_->constructed) {
        return Kwd::E_INVALID_STATE;
    }
    std::optional<std::string> base = Internal::SessionBase(hostAddr.ToUtf8());
    if (!base) {
        return Kwd::E_INVALID_ARG;
    }
    if (liveSessions.fetch_add(1) >= MAX_SESSION_COUNT) {
        --liveSessions;
        return Kwd::E_MAX_EXCEEDED;
    }
    state_->constructed = true;
    state_->base = *base;
    state_->proxy = pProxyAddr ? pProxyAddr->ToUtf8() : std::string();
    if (pCommonHeader != nullptr) {
        state_->common = *pCommonHeader;
    }
    if (flag == NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC) {
        state_->cookies = Internal::NewCookieJar();
    }
    state_->extraTrustedPem = Internal::DeviceTrustedCertificates();
    return E_SUCCESS;
}

result HttpSession::Construct(const NetConnection& netConnection, NetHttpSessionMode sessionMode,
                              const Base::String* pProxyAddr, const Base::String& hostAddr,
                              const HttpHeader* pCommonHeader, NetHttpCookieFlag flag)
{
    if (!Kwd::Internal::IsUp(netConnection)) {
        return Kwd::E_INVALID_STATE;
    }
    return Construct(sessionMode, pProxyAddr, hostAddr, pCommonHeader, flag);
}

HttpTransaction* HttpSession::OpenTransactionN()
{
    if (!state_->constructed) {
        SetLastResult(Kwd::E_INVALID_STATE);
        return nullptr;
    }
    long unfinished = std::count_if(state_->transactions.begin(), state_->transactions.end(),
                                    [](HttpTransaction* t) { return t->state_->Unfinished(); });
    if (unfinished >= MAX_TRANSACTION_COUNT) {
        SetLastResult(Kwd::E_MAX_EXCEEDED);
        return nullptr;
    }
    auto* transaction = new HttpTransaction(*this);
    state_->transactions.push_back(transaction);
    SetLastResult(E_SUCCESS);
    return transaction;
}

result HttpSession::CloseTransaction(HttpTransaction& httpTransaction)
{
    auto& open = state_->transactions;
    if (std::find(open.begin(), open.end(), &httpTransaction) == open.end()) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    httpTransaction.state_->Close();
    return E_SUCCESS;
}

result HttpSession::CloseAllTransactions()
{
    for (HttpTransaction* transaction : state_->transactions) {
        transaction->state_->Close();
    }
    return E_SUCCESS;
}

}  // namespace Kwd::Net::Http
