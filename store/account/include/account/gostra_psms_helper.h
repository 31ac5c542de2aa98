#pragma once

#include <memory>
#include <vector>

#include "engine/gostra_eng_interface.h"
#include "kwd/messaging/sms.h"
#include "kwd/runtime/timer.h"
#include "protocol/gostra_purchase_resp.h"

enum EGostraPsmsHelperState : unsigned char {
    EGOSTRA_PSMS_IDLE = 0,
    EGOSTRA_PSMS_INITIATE_SENT = 1,
    EGOSTRA_PSMS_WAIT_USER_AGREE = 2,
    EGOSTRA_PSMS_SEND_FIRST_SMS = 3,
    EGOSTRA_PSMS_WAIT_USER_CONFIRM = 4,
    EGOSTRA_PSMS_WAIT_RANDOM_KEY = 5,
    EGOSTRA_PSMS_SEND_PURCHASE_SMS = 6,
    EGOSTRA_PSMS_DELIVERY_RESULT_SENT = 7,
    EGOSTRA_PSMS_WAIT_CONFIRM = 8,
    EGOSTRA_PSMS_CONFIRM_SENT = 9,
    EGOSTRA_PSMS_FINISHED = 10,
    EGOSTRA_PSMS_FAILED = 11,
};

class IGostraPsmsHelperObserver {
public:
    virtual ~IGostraPsmsHelperObserver() = default;
    // The one final report: `response` is the helper's and lives only for the call; the
    // observer may delete the helper from inside it.
    virtual void NotifyPsmsHelperStatus(EGostraPsmsHelperState state, CGostraRespBase* response) = 0;
    virtual void NotifyPsmsHelperWaitRandomKey(Kwd::Base::String& key) = 0;
    virtual void NotifyPsmsHelperWaitUserConfirm(Kwd::Base::String& text) = 0;
    virtual void NotifyPsmsHelperWaitUserAgree(Kwd::Base::String& text) = 0;
};

// One purchase by premium SMS: the server's order, the buyer's agreement, confirmation and
// random key, the texts sent to the server's short codes, the delivery result and the
// confirms until the server says the payment arrived. One timer serves every wait.
class CGostraPsmsHelper : public IGostraEngInterfaceCb,
                          public Kwd::Messaging::ISmsListener,
                          public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kSendReportMs = 60000;
    static constexpr int kRetryMs = 5000;
    // Transport failures retried per request beyond the first attempt.
    static constexpr int kMaxTransportRetries = 4;

    CGostraPsmsHelper();
    ~CGostraPsmsHelper() override;
    CGostraPsmsHelper(const CGostraPsmsHelper&) = delete;
    CGostraPsmsHelper& operator=(const CGostraPsmsHelper&) = delete;

    result Construct(CGostraEngInterface* engine, IGostraPsmsHelperObserver* observer);
    result PsmsPurchase(const Kwd::Base::String& productId, const Kwd::Base::String& guid,
                        const Kwd::Base::String& paymentAmount, const Kwd::Base::String& rentalTerm);
    result ResumeAfterTnc();
    result ResumeAfterUserConfirm();
    result ResumeAfterRandomKey(const Kwd::Base::String& key);

    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void ReportPendingJobs(Kwd::Base::Collection::ArrayList*) override {}
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    void OnSmsMessageSent(result r) override;

    EGostraPsmsHelperState State() const { return state_; }

private:
    result Next();
    result RunStep();
    result WaitForUser(const Kwd::Base::String& text, void (IGostraPsmsHelperObserver::*notify)(Kwd::Base::String&));
    result SendInitiate();
    result SendSms();
    result SendDeliveryResult();
    result StartConfirmWait();
    result SendConfirm();
    result Finalize();
    // False (the failure recorded) for a missing answer or one carrying an error code.
    bool CheckResponse(const CGostraRespSpecBase* response);
    // The final report with an answer; the helper may be gone when it returns.
    void ReportFinished(CGostraRespBase* response);
    bool ListsUsable() const;
    result Send(CGostraReqSpecBase& request);
    bool RetryAfterTransportFailure(int& counter);

    EGostraPsmsHelperState state_ = EGOSTRA_PSMS_IDLE;
    CGostraEngInterface* engine_ = nullptr;
    IGostraPsmsHelperObserver* observer_ = nullptr;
    std::unique_ptr<Kwd::Messaging::SmsManager> smsManager_;
    std::unique_ptr<Kwd::Base::Runtime::Timer> timer_;
    int transactionId_ = 0;
    Kwd::Base::String productId_, guid_, paymentAmount_;
    bool smsSent_ = false;
    int lastErrorCode_ = -1;
    int remainingConfirms_ = 0;
    bool reported_ = false;
    Kwd::Base::String rentalTerm_;
    int deliveryRetries_ = 0;
    int confirmRetries_ = 0;
    std::vector<Kwd::Base::String> smsTexts_, smsNumbers_;
    int smsIndex_ = 0;
    std::unique_ptr<CGostraRespSpecInitiatePSMSPurchaseNS> initiate_;
    std::unique_ptr<CGostraRespSpecBase> deliveryResult_;
    std::unique_ptr<CGostraRespSpecPurchase> confirm_;
    // False once the helper is gone: a step whose notification deleted it stops there.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
