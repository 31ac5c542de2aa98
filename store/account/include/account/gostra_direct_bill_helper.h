#pragma once

#include <memory>

#include "account/gostra_direct_bill_net_connection.h"
#include "engine/gostra_eng_interface.h"
#include "kwd/runtime/timer.h"
#include "protocol/gostra_purchase_resp.h"

enum EGostraDirectBillHelperState : unsigned char {
    EGOSTRA_DIRECT_BILL_URL_RECEIVED = 1,
    EGOSTRA_DIRECT_BILL_WAIT_CONFIRM = 3,
    EGOSTRA_DIRECT_BILL_FINISHED = 4,
    EGOSTRA_DIRECT_BILL_FAILED = 5,
};

class IGostraDirectBillHelperObserver {
public:
    virtual ~IGostraDirectBillHelperObserver() = default;
    // 1 (the charge is known: ask the buyer, then Resume), then once 4 or 5.
    virtual void NotifyDirectBillHelperStatus(EGostraDirectBillHelperState state, CGostraRespBase* response) = 0;
};

// A purchase charged to the operator's bill: the store's order, the operator's billing call
// over the operator's access point, then the store's confirms until the charge is known. The
// engine runs one transaction at a time while the helper lives.
class CGostraDirectBillHelper : public IGostraEngInterfaceCb,
                                public Kwd::Base::Runtime::ITimerEventListener,
                                public IGostraDirectBillNetConnectionObserver {
public:
    static constexpr int kConfirmRetryMs = 10000;

    CGostraDirectBillHelper();
    ~CGostraDirectBillHelper() override;
    CGostraDirectBillHelper(const CGostraDirectBillHelper&) = delete;
    CGostraDirectBillHelper& operator=(const CGostraDirectBillHelper&) = delete;

    result Construct(CGostraEngInterface* engine, IGostraDirectBillHelperObserver* observer);
    result DirectBillPurchase(const Kwd::Base::String& productId, const Kwd::Base::String& guid,
                              const Kwd::Base::String& paymentAmount, const Kwd::Base::String& extra,
                              const Kwd::Base::String& rentalTerm);
    result Resume();
    bool IsHelperTid(int tId) const { return tId != 0 && (tId == initiateTid_ || tId == confirmTid_); }

    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void ReportPendingJobs(Kwd::Base::Collection::ArrayList*) override {}
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    void NotifyDirectBillConnectionResult(bool success) override;

    EGostraDirectBillHelperState State() const { return state_; }
    const CGostraDirectBillNetConnection& Connection() const { return *connection_; }

private:
    void SendConfirm();
    void HandleInitiate();
    void HandleConfirm();
    void Report(EGostraDirectBillHelperState state, CGostraRespBase* response);
    void ReportError(EGostraLocalErrorCode code, int tId);

    CGostraEngInterface* engine_ = nullptr;
    IGostraDirectBillHelperObserver* observer_ = nullptr;
    std::unique_ptr<Kwd::Base::Runtime::Timer> timer_;
    EGostraDirectBillHelperState state_ = static_cast<EGostraDirectBillHelperState>(0);
    std::unique_ptr<CGostraDirectBillNetConnection> connection_;
    Kwd::Base::String productId_, guid_, paymentAmount_, extra_, rentalTerm_;
    std::unique_ptr<CGostraRespSpecInitiateOptBillingPurchase> initiate_;
    std::unique_ptr<CGostraRespSpecConfirmOptBillingPurchase> confirm_;
    int initiateTid_ = 0, confirmTid_ = 0;
    int confirmRetries_ = 0;
    bool singleMode_ = false;
    bool ended_ = false;
};
