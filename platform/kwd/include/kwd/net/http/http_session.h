#pragma once

#include <memory>

#include "kwd/base/string.h"
#include "kwd/net/http/http_header.h"
#include "kwd/net/http/http_transaction.h"
#include "kwd/net/http/http_types.h"
#include "kwd/net/net_connection.h"

namespace Kwd::Net::Http {

// A session with one host: its common header goes with every request, its cookies (with
// NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC) stay in it. Transactions run on the platform's one
// HTTP thread and report on the submitting thread's loop. An app holds at most
// MAX_SESSION_COUNT sessions at once. Redirections are answered to the app, never followed.
class HttpSession : public Base::Object {
public:
    static constexpr int MAX_SESSION_COUNT = 8;
    static constexpr int MAX_TRANSACTION_COUNT = 8;
    // Milliseconds of the platform clock a running transaction may go without a byte before
    // it is aborted with E_SYSTEM.
    static constexpr int TIME_OUT = 30000;

    HttpSession();
    // Deletes the transactions still opened on the session; they report nothing more.
    ~HttpSession() override;
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // `hostAddr` is "http://host[:port]", "https://..." (a path after it is ignored) or a bare
    // "host[:port]" (http). E_MAX_EXCEEDED past MAX_SESSION_COUNT sessions, E_INVALID_ARG for
    // another scheme or an empty host, E_INVALID_STATE when constructed before.
    result Construct(NetHttpSessionMode sessionMode, const Base::String* pProxyAddr, const Base::String& hostAddr,
                     const HttpHeader* pCommonHeader, NetHttpCookieFlag flag = NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
    // The same on a network connection, which must have started (E_INVALID_STATE).
    result Construct(const NetConnection& netConnection, NetHttpSessionMode sessionMode, const Base::String* pProxyAddr,
                     const Base::String& hostAddr, const HttpHeader* pCommonHeader,
                     NetHttpCookieFlag flag = NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);

    // A new transaction (the caller's), or null: last result E_INVALID_STATE for a session
    // not constructed, E_MAX_EXCEEDED with MAX_TRANSACTION_COUNT unfinished ones.
    HttpTransaction* OpenTransactionN();
    // Stops a transaction of this session; unless deleted first it then reports
    // OnTransactionAborted with E_OPERATION_CANCELED (once: a finished one reports nothing
    // more). E_OBJ_NOT_FOUND for a transaction of another session.
    result CloseTransaction(HttpTransaction& httpTransaction);
    result CloseAllTransactions();
    int GetMaxTransactionCount() const { return MAX_TRANSACTION_COUNT; }

    struct State;

private:
    friend class HttpTransaction;
    friend struct HttpTransaction::State;
    std::shared_ptr<State> state_;
};

}  // namespace Kwd::Net::Http
