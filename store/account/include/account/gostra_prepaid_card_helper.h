#pragma once

#include <memory>

#include "engine/gostra_eng_interface.h"
#include "kwd/runtime/timer.h"
#include "protocol/gostra_purchase_resp.h"

enum EGostraPrepaidCardHelperState : unsigned char {
    EGOSTRA_PREPAID_REGISTER_SENT = 1,
    EGOSTRA_PREPAID_CHECK_SENT = 2,
    EGOSTRA_PREPAID_REGISTERED = 3,
    EGOSTRA_PREPAID_PURCHASE_SENT = 4,
    EGOSTRA_PREPAID_DETAILS_SENT = 5,
    EGOSTRA_PREPAID_DOWNLOAD_SENT = 6,
    EGOSTRA_PREPAID_PURCHASED = 7,
    EGOSTRA_PREPAID_FAILED = 8,
};

class IGostraPrepaidCardHelperObserver {
public:
    virtual ~IGostraPrepaidCardHelperObserver() = default;
    // 3, 7 or 8, once; the observer may delete the helper from inside the call.
    virtual void NotifyPrepaidCardHelperStatus(EGostraPrepaidCardHelperState state, CGostraRespBase* response) = 0;
};

// A prepaid card's registration, or a purchase paid from the registered cards. An answer
// lost on the way is recovered by asking what the server now holds (the card list, or the
// product's order and its download), never by asking a second time.
class CGostraPrepaidCardHelper : public IGostraEngInterfaceCb, public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kRecoveryMs = 10000;
    // Card checks and product-detail requests a recovery makes at most.
    static constexpr int kMaxCardChecks = 5;
    static constexpr int kMaxDetailRequests = 3;

    CGostraPrepaidCardHelper();
    ~CGostraPrepaidCardHelper() override;
    CGostraPrepaidCardHelper(const CGostraPrepaidCardHelper&) = delete;
    CGostraPrepaidCardHelper& operator=(const CGostraPrepaidCardHelper&) = delete;

    result Construct(CGostraEngInterface* engine, IGostraPrepaidCardHelperObserver* observer);
    result RegisterPrepaidCard(const Kwd::Base::String& cardCorpSeq, const Kwd::Base::String& cardNumber,
                               const Kwd::Base::String& cardPassword, const Kwd::Base::String& cardValue);
    result PrepaidCardPurchase(const Kwd::Base::String& productId, const Kwd::Base::String& guid,
                               const Kwd::Base::String& paymentAmount, const Kwd::Base::String& paymentMethodId,
                               const Kwd::Base::String& couponIssuedSeq, const Kwd::Base::String& rentalTerm);
    bool IsHelperTid(int tId) const;

    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void ReportPendingJobs(Kwd::Base::Collection::ArrayList*) override {}
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

private:
    // Hands the request to the engine under a new id kept in `tId`; a refusal is reported as
    // 8 with 0xFF01.
    void Send(CGostraReqSpecBase& request, EGostraPrepaidCardHelperState step, int& tId);
    void SendCardCheck();
    void SendProductDetails();
    void SendDownload();
    void HandleCardCheck(const CGostraRespSpecCheckPrepaidCard& check);
    void HandleProductDetails();
    void HandleDownload();
    void HandleError(const CGostraRespErrorBase& error);
    void Report(EGostraPrepaidCardHelperState state, CGostraRespBase* response);
    void ReportLost(int tId);
    bool ListsCard(const Kwd::Base::String& balanceInfo) const;

    CGostraEngInterface* engine_ = nullptr;
    IGostraPrepaidCardHelperObserver* observer_ = nullptr;
    std::unique_ptr<Kwd::Base::Runtime::Timer> timer_;
    EGostraPrepaidCardHelperState step_ = static_cast<EGostraPrepaidCardHelperState>(0);
    Kwd::Base::String productId_, guid_, paymentAmount_, paymentMethodId_, cardCorpSeq_, cardNumber_, cardPassword_,
        cardValue_, orderId_, orderItemSeq_, couponIssuedSeq_, rentalTerm_;
    std::unique_ptr<CGostraRespSpecPurchase> purchase_;
    std::unique_ptr<CGostraRespSpecProductDetails> productDetails_;
    std::unique_ptr<CGostraRespSpecRegisterPrepaidCard> registration_;
    std::unique_ptr<CGostraRespSpecCheckPrepaidCard> cardCheck_;
    std::unique_ptr<CGostraRespSpecDownloadUri> download_;
    int registerTid_ = 0, detailsTid_ = 0, purchaseTid_ = 0, checkTid_ = 0, downloadTid_ = 0;
    int detailRequests_ = 0, cardChecks_ = 0;
    bool reported_ = false;
};
