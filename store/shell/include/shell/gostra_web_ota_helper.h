#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/gostra_eng_interface.h"
#include "engine/gostra_push_manager.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/collection/hash_map.h"
#include "kwd/base/collection/templates.h"
#include "kwd/runtime/timer.h"
#include "protocol/gostra_resp.h"

// Turns the store server's web download push ("requestType=WebOTADL") into work: for the
// signed-in account, asks for the product's details, decides whether it must be installed,
// asks for its download address and hands the download to the agent through the engine. A
// one-second timer supervises: the processing popup while work is pending, the information
// popup for a push of another account, and, when the push started the application, its end
// once all is done.
class CGostraWebOTAHelper : public IGostraPushEventObserver,
                            public IGostraEngInterfaceCb,
                            public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kTimerMs = 1000;

    static CGostraWebOTAHelper* GetInstance();
    // The one made, or null.
    static CGostraWebOTAHelper* Existing();
    static void RemoveInstance();

    void OnPushMessageReceived(const Kwd::App::PushMessage& message) override;
    ~CGostraWebOTAHelper() override;
    void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) override;
    void ReportPendingJobs(Kwd::Base::Collection::ArrayList*) override {}
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    result Construct();
    result SetGostraEngInterface(CGostraEngInterface* engine);
    void SetReady(bool ready) { ready_ = ready; }
    bool IsReady() const { return ready_; }
    // The message's keys and values; the map is deleted here.
    void ProcessPushMessage(Kwd::Base::Collection::HashMap* map);
    void EnqueueProductId(const Kwd::Base::String& productId);
    // The first queued id (the caller's), or null when none waits.
    Kwd::Base::String* DequeueProductId();
    result SendNextProductDetailsRequest();
    result SendDownloadUriRequest(const CGostraRespSpecProductDetails* details);
    result SendAppDownloadRequest(int transactionId, const Kwd::Base::String& downloadUri);
    result CheckUnreadPushAndTerminate();
    bool IsNoPopupOrProcessingPopup() const;
    result CancelRequest(int transactionId);
    result StartTimer();
    void StopTimer();

    // What tests read.
    int QueuedCount() const { return productQueue_.GetCount(); }
    bool IsBusy() const { return busy_; }
    bool IsTerminateArmed() const { return terminateArmed_; }

private:
    CGostraWebOTAHelper() = default;
    // A failed answer: every popup closed, the error box with the server's code.
    void ShowError(int errorCode);
    void FinishProduct();
    void HandleDetails(int tId, const CGostraRespSpecBase& response);
    void HandleDownloadUri(int tId, const CGostraRespSpecBase& response);

    CGostraEngInterface* engine_ = nullptr;
    std::map<int, Kwd::Base::String> pending_;
    std::map<int, std::unique_ptr<CGostraRespSpecBase>> details_;
    bool busy_ = false;
    bool accountMismatch_ = false;
    std::unique_ptr<Kwd::Base::Runtime::Timer> timer_;
    Kwd::Base::Collection::ArrayListT<Kwd::Base::String> productQueue_;
    bool ready_ = false;
    bool terminateArmed_ = false;
};
