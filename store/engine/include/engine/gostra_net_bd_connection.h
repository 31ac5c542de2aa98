#pragma once

#include <list>
#include <map>
#include <memory>

#include "engine/gostra_bd_communicator.h"
#include "engine/gostra_net_http_connection.h"
#include "engine/gostra_net_http_param.h"
#include "kwd/runtime/timer.h"

// What the agent connection reports to the engine facade.
class IGostraNetBdConnectionObserver {
public:
    virtual ~IGostraNetBdConnectionObserver() = default;
    // Status 0 success, 1 failure.
    virtual void GostraBdTransactionCompleted(EGostraHttpStatus status, int tId) = 0;
    virtual void GostraBdTransactionProgress(EGostraProgressType type, int value, Kwd::Base::String& productId) = 0;
    // The jobs stay the communicator's.
    virtual void GostraBdReportPendingJobs(BDCommJobList* jobs) = 0;
};

// One queued command to the agent.
class BDRequestCmdQueue : public Kwd::Base::Object {
public:
    explicit BDRequestCmdQueue(unsigned char type) : reqType(type) {}
    Kwd::Base::String GetAppId() const { return appId; }
    Kwd::Base::String GetOrderId() const { return orderId; }
    Kwd::Base::String GetProductId() const { return productId; }
    Kwd::Base::String GetUri() const { return uri; }
    Kwd::Base::String GetFileName() const { return fileName; }
    Kwd::Base::String GetIconUrl() const { return iconUrl; }
    Kwd::Base::String GetIconPath() const { return iconPath; }
    Kwd::Base::String GetRiURL() const { return riUrl; }
    Kwd::Base::String GetAppVersion() const { return appVersion; }
    Kwd::Base::String GetUserId() const { return userId; }

    unsigned char reqType;
    Kwd::Base::String appId, orderId, productId, uri, fileName, iconUrl, iconPath, riUrl;
    int contentSize = 0, installSize = 0;
    unsigned char loadType = 0, pkgType = 0;
    Kwd::Base::String appVersion;
    bool sent = false;
    int gender = 0, ageGroup = 0;
    Kwd::Base::String userId;
};

enum ETrIdTableQueryType { TRID_TABLE_ADD = 0, TRID_TABLE_REMOVE = 1, TRID_TABLE_GET = 2 };

// The engine's side of the download agent: queues commands, sends them through the
// communicator, ties each product to its transaction, and watches the agent with a check
// timer that drops unanswered commands and starts a silent agent. An acknowledgement of the
// agent (its ack type is the request type) settles the first sent command of that type; a
// download dropped unanswered by the timer completes with status 1, so no form waits on it.
class CGostraNetBdConnection : public IBDCommunicatorObserver, public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kStartQdvCheckMs = 1500;
    static constexpr int kCommandCheckMs = 3000;
    static constexpr unsigned char kSecondChanceAck = 16;

    explicit CGostraNetBdConnection(IGostraNetBdConnectionObserver* observer);
    ~CGostraNetBdConnection() override;

    result Construct();
    result Initialize();
    result InitTimer();

    result SendDownloadRequest(CGostraNetHttpParamBase* param);
    result RegisterPendingJobs(CGostraNetHttpParamBase* param);
    result CancelRequest(int tId);
    result RequestPendingJobs();
    result RequestRegisterRecommendList(int gender, int ageGroup, const Kwd::Base::String& userId);
    result SendUpgradeRequest(CGostraReqUpgradeBase* upgrade);
    result ClearPendingJobs();

    int GetRequestCountInQueue(unsigned char reqType, bool includeSent) const;
    bool IsVODuvurAlive() const { return alive_ != 0; }
    int GetSpecificCmdIdFromCmdList(unsigned char ackType) const;
    int ControlTransactionID(ETrIdTableQueryType query, const Kwd::Base::String& productId, int tId);
    result PrepareTransferGostraConfig();
    void ManagerCmdQueue(unsigned char reqType);

    void OnBDCommNotifyCallbackDownloadProgress(unsigned char reportType, Kwd::Base::String productId,
                                                long size) override;
    void OnBDCommRespCallbackDownload(unsigned char result, Kwd::Base::String productId,
                                      Kwd::Base::String filePath) override;
    void OnBDCommRespCallbackInstall(unsigned char result, Kwd::Base::String productId,
                                     Kwd::Base::String appId) override;
    void OnBDCommRespCallbackCancel(unsigned char result, Kwd::Base::String productId, long downloadedSize) override;
    void OnBDCommRespCallbackStartQdv(BDCommJobList* pendingJobs) override;
    void OnBDCommRespCallbackGetTempFileList(std::vector<std::unique_ptr<BDRespGetTempFileList>>* files) override;
    void OnBDCommRespCallbackDeleteTempFile(unsigned char result, Kwd::Base::String fileName) override;
    void OnBDCommAckCallback(unsigned char ackType, unsigned char ackResult) override;
    void OnBDCommBdAwakeCallback() override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    BDCommunicator* Communicator() { return communicator_.get(); }
    int RequestedCmdCount() const { return requestedCmdCount_; }

private:
    void Append(std::unique_ptr<BDRequestCmdQueue> command);
    void SendCommand(const BDRequestCmdQueue& command);
    void MarkAlive();
    // Any message sets the agent alive; false when no observer can hear of it.
    bool HeardFromAgent();
    // Completes the product's transaction (if any) and forgets it.
    void FinishProduct(const Kwd::Base::String& productId, EGostraHttpStatus status);

    IGostraNetBdConnectionObserver* observer_;
    std::unique_ptr<BDCommunicator> communicator_;
    std::unique_ptr<std::list<std::unique_ptr<BDRequestCmdQueue>>> requestCmdList_;
    int requestedCmdCount_ = 0;
    std::unique_ptr<Kwd::Base::Runtime::Timer> checkTimer_;
    unsigned char alive_ = 0;
    unsigned char secondChance_ = 0;
    std::map<std::u16string, int> transactionIds_;
};
