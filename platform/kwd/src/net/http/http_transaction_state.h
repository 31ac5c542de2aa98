#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "curl_engine.h"
#include "kwd/net/http/http_session.h"
#include "kwd/net/http/http_transaction.h"

namespace Kwd::Net::Http {

// A transaction's life on its owner's loop: open, running (its transfer on the HTTP thread,
// its time-out on the platform clock), ended. Whatever ends it first (the transfer, the
// time-out, a close) ends it alone, so the app hears of exactly one end.
struct HttpTransaction::State : Internal::TransferSink, std::enable_shared_from_this<State> {
    enum class Phase { Open, Running, Ended };

    State(HttpTransaction& owner, HttpSession& openedOn) : transaction(&owner), session(&openedOn) {}

    void OnTransferHeader(const Internal::TransferHeader& header) override;
    void OnTransferBody(const std::string& bytes) override;
    void OnTransferEnd(Internal::TransferEnd end, result reason, const std::string& certificate) override;

    result Submit();
    // The session's close: a running transaction ends as aborted, a new one can no longer run.
    void Close();
    // The transaction object is going.
    void Forget();
    bool Unfinished() const { return phase != Phase::Ended && !closed; }

    HttpTransaction* transaction;  // null once deleted
    HttpSession* session;          // outlives the transaction, which it deletes
    IHttpTransactionEventListener* listener = nullptr;
    HttpRequest request;
    HttpResponse response;
    bool certificateRejected = false;

private:
    // Calls the listener while the transaction exists.
    void Tell(const std::function<void(IHttpTransactionEventListener&, HttpSession&, HttpTransaction&)>& event);
    void Abort(result reason);
    void StopTransfer();
    void ArmTimeOut(long long dueTicks);
    void OnTimeOut();
    void Touch();

    Phase phase = Phase::Open;
    bool closed = false;
    std::uint64_t transfer = 0;
    std::weak_ptr<Kwd::Internal::EventLoop> loop;
    std::uint64_t timer = 0;
    long long lastActivity = 0;
};

}  // namespace Kwd::Net::Http
