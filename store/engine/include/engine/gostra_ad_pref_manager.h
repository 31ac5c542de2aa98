#pragma once

#include <memory>
#include <string>

#include "kwd/net/http.h"
#include "protocol/gostra_protocol_types.h"

enum AdPrefStep : signed char { ADPREF_STEP_CHECK = 0, ADPREF_STEP_OPT = 1, ADPREF_STEP_NONE = -1 };

class IGostraCheckAdPrefEnableObserver {
public:
    virtual void NotifyCheckAdPrefEnableComplete(AdPrefStep step, bool result) = 0;

protected:
    ~IGostraCheckAdPrefEnableObserver() = default;
};

// Asks the ad-preference server, keyed by the device id, whether the phone takes targeted
// advertising, and opts it in or out: plain HTTPS GETs, one at a time.
class GostraAdPrefManager : public Kwd::Net::Http::IHttpTransactionEventListener {
public:
    static constexpr int kOptInItemId = 6000;

    GostraAdPrefManager() = default;
    ~GostraAdPrefManager() override;

    result Construct(IGostraCheckAdPrefEnableObserver* observer);
    // 6000 opts in, any other item out.
    result MakeSendReqeustForOPT(int itemId);
    result MakeSendReqeustForCheckAdPref();
    bool IsEnabled() const { return enabled_; }

    void OnTransactionReadyToRead(Kwd::Net::Http::HttpSession& session, Kwd::Net::Http::HttpTransaction& transaction,
                                  int availableBodyLen) override;
    void OnTransactionAborted(Kwd::Net::Http::HttpSession& session, Kwd::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionReadyToWrite(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int,
                                      bool) override
    {}
    void OnTransactionCompleted(Kwd::Net::Http::HttpSession& session,
                                Kwd::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Kwd::Net::Http::HttpSession& session,
                                                Kwd::Net::Http::HttpTransaction& transaction,
                                                Kwd::Base::String* pCert) override;

private:
    result SendHttpRequest(const Kwd::Base::String& url);
    static void GetDeviceId(Kwd::Base::String& id);
    void CheckResultCode(const std::string& body);
    // Drops the request's transaction and session when `session` is the manager's own.
    void EndRequest(Kwd::Net::Http::HttpSession& session);

    IGostraCheckAdPrefEnableObserver* observer_ = nullptr;
    std::unique_ptr<Kwd::Net::Http::HttpSession> session_;
    std::unique_ptr<Kwd::Net::Http::HttpTransaction> transaction_;  // goes before its session
    bool enabled_ = false;
    AdPrefStep step_ = ADPREF_STEP_NONE;
    std::string body_;  // the check's answer, whole: a tag may straddle two chunks
};
