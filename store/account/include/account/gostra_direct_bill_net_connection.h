#pragma once

#include <memory>

#include "kwd/io/file.h"
#include "kwd/net/http/http_session.h"
#include "kwd/net/net_connection.h"
#include "protocol/gostra_protocol_types.h"

class IGostraDirectBillNetConnectionObserver {
public:
    virtual ~IGostraDirectBillNetConnectionObserver() = default;
    virtual void NotifyDirectBillConnectionResult(bool success) = 0;
};

// The operator's billing call: its own data connection on the account its access points
// name, one GET to the billing address, redirects followed (a bounded number), and only
// whether the operator answered 200 reported.
class CGostraDirectBillNetConnection : public Kwd::Net::Http::IHttpTransactionEventListener,
                                       public Kwd::Net::INetConnectionEventListener {
public:
    static constexpr int kMaxRedirects = 5;
    static constexpr const wchar_t* kDumpPath = L"/Home/Doc/DirectbillResponse.dat";

    CGostraDirectBillNetConnection();
    ~CGostraDirectBillNetConnection() override;

    result Construct(IGostraDirectBillNetConnectionObserver* observer);
    result StartPurchase(const Kwd::Base::String& url);
    // `apnNames`: ";"-separated, the first one the phone has (whatever its letter case) wins.
    result StartPurchase(const Kwd::Base::String& url, const Kwd::Base::String& apnNames);
    // The account the billing call runs on (INVALID_HANDLE before a start).
    Kwd::Net::NetAccountId AccountId() const
    {
        return connection_ != nullptr ? connection_->GetNetAccountId() : Kwd::Net::INVALID_HANDLE;
    }

    void OnNetConnectionStarted(Kwd::Net::NetConnection& connection, result r) override;
    void OnNetConnectionStopped(Kwd::Net::NetConnection& connection, result r) override;
    void OnNetConnectionSuspended(Kwd::Net::NetConnection& connection) override;
    void OnNetConnectionResumed(Kwd::Net::NetConnection& connection) override;

    void OnTransactionReadyToRead(Kwd::Net::Http::HttpSession& session, Kwd::Net::Http::HttpTransaction& transaction,
                                  int availableBodyLen) override;
    void OnTransactionAborted(Kwd::Net::Http::HttpSession& session, Kwd::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionReadyToWrite(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Kwd::Net::Http::HttpSession& session,
                                      Kwd::Net::Http::HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override;
    void OnTransactionCompleted(Kwd::Net::Http::HttpSession& session,
                                Kwd::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&,
                                                Kwd::Base::String* cert) override
    {
        delete cert;
    }

private:
    Kwd::Net::NetAccountId ChooseAccount(const Kwd::Base::String& apnNames) const;
    result SendHttpRequest();
    void Report(bool success);
    void Dump(const std::string& bytes);

    Kwd::Base::String billingUrl_;
    Kwd::Base::String apnNames_;
    std::unique_ptr<Kwd::Net::NetConnection> connection_;
    std::unique_ptr<Kwd::Net::Http::HttpSession> session_;
    std::unique_ptr<Kwd::Net::Http::HttpTransaction> transaction_;
    std::unique_ptr<Kwd::Io::File> dumpFile_;
    IGostraDirectBillNetConnectionObserver* observer_ = nullptr;
    int redirects_ = 0;
};
