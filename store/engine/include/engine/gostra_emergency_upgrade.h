#pragma once

#include <memory>

#include "kwd/io/file.h"
#include "kwd/net/http/http_header.h"
#include "kwd/net/http/http_session.h"
#include "kwd/net/http/http_transaction.h"
#include "protocol/gostra_protocol_types.h"

// Told of the download's progress (engine/gostra_eng_interface.h): a pointer to it needs none of
// the store's engine, which that header brings.
class IGostraEngInterfaceProgressObserver;

// Fetches the download agent's package over HTTP when the agent itself is missing, into
// "/Home/Share/Upgrade/VODuvur.oap", and reports progress (0 to 100), 256 (failed) or 257 (the
// whole package is there) to its observer as progress of kind 2 for the agent. Only a 2xx
// answer of exactly the announced size counts; a failed transfer leaves no file.
class CGostraEmergencyUpgrade : public Kwd::Net::Http::IHttpTransactionEventListener {
public:
    static constexpr int kFailed = 256;
    static constexpr int kCompleted = 257;

    explicit CGostraEmergencyUpgrade(IGostraEngInterfaceProgressObserver* observer) : observer_(observer) {}
    ~CGostraEmergencyUpgrade() override;

    result SendUpgradeRequest(const Kwd::Base::String& url, double size);
    result InitHttpHeader();
    result SendHttpRequest();
    result ReportUpgradeResult(int value);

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
                                                Kwd::Base::String* pCert) override
    {
        delete pCert;
    }
    void OnTransactionAuthRequired() {}

    bool Busy() const { return session_ != nullptr; }

private:
    // Ends the transfer: the session and the file go; a failure takes the partial file.
    void Finish(int report);
    void ReportPercentage();

    IGostraEngInterfaceProgressObserver* observer_;
    Kwd::Base::String url_;
    long long expectedBytes_ = 0;
    Kwd::Base::String host_;
    std::unique_ptr<Kwd::Net::Http::HttpHeader> commonHeader_;
    std::unique_ptr<Kwd::Net::Http::HttpSession> session_;
    Kwd::Net::Http::HttpTransaction* transaction_ = nullptr;
    std::unique_ptr<Kwd::Io::File> file_;
    long long receivedBytes_ = 0;
};
