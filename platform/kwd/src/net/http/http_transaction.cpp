#include "kwd/net/http/http_transaction.h"

#include <algorithm>

#include "http_session_state.h"
#include "http_transaction_state.h"
#include "http_uri.h"
#include "kwd/host/clock.h"
#include "runtime/event_loop.h"

namespace Kwd::Net::Http {

using State = HttpTransaction::State;

void State::Tell(const std::function<void(IHttpTransactionEventListener&, HttpSession&, HttpTransaction&)>& event)
{
    if (transaction != nullptr && listener != nullptr) {
        event(*listener, *session, *transaction);
    }
}

void State::Touch() { lastActivity = Host::Clock::Ticks(); }

void State::OnTransferHeader(const Internal::TransferHeader& header)
{
    if (phase != Phase::Running) {
        return;
    }
    Touch();
    response.SetReceivedHeader(header.status, Base::String(header.statusText.c_str()), header.raw);
    bool authRequired = header.status == 401 || header.status == 407;
    int length = static_cast<int>(header.raw.size());
    Tell([&](auto& l, auto& s, auto& t) { l.OnTransactionHeaderCompleted(s, t, length, authRequired); });
}

void State::OnTransferBody(const std::string& bytes)
{
    if (phase != Phase::Running) {
        return;
    }
    Touch();
    response.AppendBody(bytes);
    int length = static_cast<int>(bytes.size());
    Tell([&](auto& l, auto& s, auto& t) { l.OnTransactionReadyToRead(s, t, length); });
}

void State::OnTransferEnd(Internal::TransferEnd end, result reason, const std::string& certificate)
{
    if (phase != Phase::Running) {
        return;
    }
    phase = Phase::Ended;
    transfer = 0;  // the HTTP thread has let it go
    StopTransfer();
    switch (end) {
        case Internal::TransferEnd::Completed:
            Tell([](auto& l, auto& s, auto& t) { l.OnTransactionCompleted(s, t); });
            break;
        case Internal::TransferEnd::CertificateRejected:
            certificateRejected = true;
            Tell([&](auto& l, auto& s, auto& t) {
                l.OnTransactionCertVerificationRequiredN(s, t, new Base::String(certificate.c_str()));
            });
            Abort(reason);
            break;
        case Internal::TransferEnd::Failed: Abort(reason); break;
    }
}

void State::Abort(result reason)
{
    Tell([reason](auto& l, auto& s, auto& t) { l.OnTransactionAborted(s, t, reason); });
}

void State::StopTransfer()
{
    if (transfer != 0) {
        Internal::CurlEngine::Instance().Cancel(transfer);
        transfer = 0;
    }
    if (auto owner = loop.lock(); owner && timer != 0) {
        owner->CancelTimer(timer);
    }
    timer = 0;
}

void State::ArmTimeOut(long long dueTicks)
{
    if (auto owner = loop.lock()) {
        std::weak_ptr<State> weak = weak_from_this();
        timer = owner->AddTimer(dueTicks, [weak] {
            if (auto state = weak.lock()) {
                state->timer = 0;
                state->OnTimeOut();
            }
        });
    }
}

void State::OnTimeOut()
{
    if (phase != Phase::Running) {
        return;
    }
    long long due = lastActivity + HttpSession::TIME_OUT;
    if (Host::Clock::Ticks() < due) {
        ArmTimeOut(due);
        return;
    }
    phase = Phase::Ended;
    StopTransfer();
    Abort(Kwd::E_SYSTEM);
}

result State::Submit()
{
    Kwd::Internal::EventLoop* owner = Kwd::Internal::EventLoop::Current();
    if (phase != Phase::Open || closed || owner == nullptr || request.GetUri().IsEmpty()) {
        return Kwd::E_INVALID_STATE;
    }
    const HttpSession::State& from = *session->state_;
    Internal::TransferRequest transferRequest;
    transferRequest.url = Internal::RequestUrl(from.base, request.GetUri().ToUtf8());
    transferRequest.post = request.GetMethod() == NET_HTTP_METHOD_POST;
    if (transferRequest.post) {
        transferRequest.body = request.Body();
    }
    for (const HttpHeader* header : std::initializer_list<const HttpHeader*>{&from.common, request.GetHeader()}) {
        for (const auto& [name, value] : header->Fields()) {
            transferRequest.headerLines.push_back(name.ToUtf8() + ": " + value.ToUtf8());
        }
    }
    transferRequest.proxy = from.proxy;
    transferRequest.cookies = from.cookies;
    transferRequest.extraTrustedPem = from.extraTrustedPem;
    phase = Phase::Running;
    loop = owner->shared_from_this();
    Touch();
    transfer = Internal::CurlEngine::Instance().Start(std::move(transferRequest), loop, weak_from_this());
    ArmTimeOut(lastActivity + HttpSession::TIME_OUT);
    return E_SUCCESS;
}

void State::Close()
{
    if (phase == Phase::Open) {
        closed = true;
        return;
    }
    if (phase != Phase::Running) {
        return;
    }
    phase = Phase::Ended;
    StopTransfer();
    // Told on a later turn, not inside the app's own call.
    if (auto owner = loop.lock()) {
        owner->Post([weak = weak_from_this()] {
            if (auto state = weak.lock()) {
                state->Abort(Kwd::E_OPERATION_CANCELED);
            }
        });
    }
}

void State::Forget()
{
    transaction = nullptr;
    if (phase == Phase::Running) {
        phase = Phase::Ended;
    }
    StopTransfer();
}

HttpTransaction::HttpTransaction(HttpSession& session) : state_(std::make_shared<State>(*this, session)) {}

HttpTransaction::~HttpTransaction()
{
    state_->Forget();
    auto& open = state_->session->state_->transactions;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

result HttpTransaction::AddHttpTransactionListener(IHttpTransactionEventListener& listener)
{
    if (state_->listener != nullptr && state_->listener != &listener) {
        return Kwd::E_OBJ_ALREADY_EXIST;
    }
    state_->listener = &listener;
    return E_SUCCESS;
}

result HttpTransaction::RemoveHttpTransactionListener(IHttpTransactionEventListener& listener)
{
    if (state_->listener != &listener) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    state_->listener = nullptr;
    return E_SUCCESS;
}

HttpRequest* HttpTransaction::GetRequest() { return &state_->request; }

HttpResponse* HttpTransaction::GetResponse() { return &state_->response; }

result HttpTransaction::Submit() { return state_->Submit(); }

result HttpTransaction::Resume()
{
    return state_->certificateRejected ? Kwd::E_INVALID_OPERATION : Kwd::E_INVALID_STATE;
}

}  // namespace Kwd::Net::Http
