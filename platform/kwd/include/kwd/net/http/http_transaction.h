#pragma once

#include <memory>

#include "kwd/base/string.h"
#include "kwd/net/http/http_request.h"
#include "kwd/net/http/http_response.h"

namespace Kwd::Net::Http {

class HttpSession;
class HttpTransaction;

// The events of a transaction, on the loop of the thread that submitted it: the header, the
// body in chunks, then exactly one OnTransactionCompleted or OnTransactionAborted, whatever
// happens (a stall past the time-out, a close, a lost connection), unless the transaction is
// deleted first. A listener may delete the transaction or its session inside any event.
class IHttpTransactionEventListener : public Base::Object {
public:
    ~IHttpTransactionEventListener() override = default;
    // `availableBodyLen` bytes more can be read from the response.
    virtual void OnTransactionReadyToRead(HttpSession& httpSession, HttpTransaction& httpTransaction,
                                          int availableBodyLen) = 0;
    // E_SYSTEM after the time-out passed without a byte; E_OPERATION_CANCELED when the app
    // closed it; E_INVALID_CERTIFICATE after OnTransactionCertVerificationRequiredN; E_DNS,
    // E_CONNECTION_FAILED or E_NETWORK_FAILED when the server could not be reached or the
    // connection broke; E_MAX_EXCEEDED for a response header past 256 KiB. A listener slow to
    // read keeps the server waiting, not the phone's memory.
    virtual void OnTransactionAborted(HttpSession& httpSession, HttpTransaction& httpTransaction, result r) = 0;
    // Not called here: bodies are written whole before Submit.
    virtual void OnTransactionReadyToWrite(HttpSession& httpSession, HttpTransaction& httpTransaction,
                                           int recommendedChunkSize) = 0;
    // `authRequired` for a 401 or 407 answer.
    virtual void OnTransactionHeaderCompleted(HttpSession& httpSession, HttpTransaction& httpTransaction, int headerLen,
                                              bool authRequired) = 0;
    virtual void OnTransactionCompleted(HttpSession& httpSession, HttpTransaction& httpTransaction) = 0;
    // The server's certificate did not verify against the device's trusted certificates
    // (`pCert`, its PEM text, is the listener's). The transaction never goes on with it: an
    // OnTransactionAborted follows.
    virtual void OnTransactionCertVerificationRequiredN(HttpSession& httpSession, HttpTransaction& httpTransaction,
                                                        Base::String* pCert) = 0;
};

// One request and its response, opened on a session (HttpSession::OpenTransactionN). The app
// owns it and may delete it at any time, which ends it silently; a session deletes the
// transactions still opened on it when it goes.
class HttpTransaction : public Base::Object {
public:
    ~HttpTransaction() override;
    HttpTransaction(const HttpTransaction&) = delete;
    HttpTransaction& operator=(const HttpTransaction&) = delete;

    // One listener: E_OBJ_ALREADY_EXIST when another is registered.
    result AddHttpTransactionListener(IHttpTransactionEventListener& listener);
    result RemoveHttpTransactionListener(IHttpTransactionEventListener& listener);
    HttpRequest* GetRequest();
    HttpResponse* GetResponse();
    // Sends the request; its events come on the calling thread's loop. E_INVALID_STATE when
    // submitted before, closed, without a URI or on a thread without a loop; E_INVALID_ARG
    // for a URI that is neither http nor https.
    result Submit();
    // Nothing here waits to be resumed: E_INVALID_OPERATION after a certificate that did not
    // verify (it is never accepted), E_INVALID_STATE otherwise.
    result Resume();

    struct State;

private:
    friend class HttpSession;
    explicit HttpTransaction(HttpSession& session);

    std::shared_ptr<State> state_;
};

}  // namespace Kwd::Net::Http
