#pragma once

#include <memory>

#include "engine/gostra_eng_interface.h"
#include "protocol/gostra_purchase_resp.h"

enum EGostraKoreanPsmsHelperState : unsigned char {
    EGOSTRA_KOREAN_PSMS_IDLE = 0,
    EGOSTRA_KOREAN_PSMS_SENT = 1,
    EGOSTRA_KOREAN_PSMS_FINISHED = 2,
    EGOSTRA_KOREAN_PSMS_FAILED = 3,
};

class IGostraKoreanPsmsHelperObserver {
public:
    virtual ~IGostraKoreanPsmsHelperObserver() = default;
    // Once, 2 or 3; the observer may delete the helper from inside the call.
    virtual void NotifyKoreanPsmsHelperStatus(EGostraKoreanPsmsHelperState state, CGostraRespBase* response) = 0;
};

// The Korean phone-bill purchase: one MicroPurchase with the buyer's number, identity number
// and carrier, and one report.
class GostraKoreanPsmsHelper : public IGostraEngInterfaceCb {
public:
    GostraKoreanPsmsHelper() = default;
    ~GostraKoreanPsmsHelper() override;
    GostraKoreanPsmsHelper(const GostraKoreanPsmsHelper&) = delete;
    GostraKoreanPsmsHelper& operator=(const GostraKoreanPsmsHelper&) = delete;

    result Construct(CGostraEngInterface* engine, IGostraKoreanPsmsHelperObserver* observer);
    // `entered`: the buyer typed the number, got a one-time password and chose the carrier.
    result PsmsPurchase(const Kwd::Base::String& productId, const Kwd::Base::String& guid,
                        const Kwd::Base::String& authNid, const Kwd::Base::String& authPNum, bool entered,
                        const Kwd::Base::String& otp, const Kwd::Base::String& carrier,
                        const Kwd::Base::String& rentalTerm);

    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void ReportPendingJobs(Kwd::Base::Collection::ArrayList*) override {}

private:
    result Next();
    result SendMicroPurchase();

    EGostraKoreanPsmsHelperState state_ = EGOSTRA_KOREAN_PSMS_IDLE;
    CGostraEngInterface* engine_ = nullptr;
    IGostraKoreanPsmsHelperObserver* observer_ = nullptr;
    int transactionId_ = 0;
    Kwd::Base::String productId_, guid_, authNid_, authPNum_;
    int lastErrorCode_ = -1;
    bool reported_ = false;
    Kwd::Base::String rentalTerm_;
    bool entered_ = false;
    Kwd::Base::String otp_, carrier_;
    std::unique_ptr<CGostraRespSpecMicroPurchase> response_;
};
