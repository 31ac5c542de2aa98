#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/gostra_net_bd_connection.h"
#include "engine/gostra_net_http_connection.h"
#include "kwd/base/collection/array_list.h"
#include "engine/gostra_user_event.h"
#include "protocol/gostra_req.h"
#include "protocol/gostra_resp.h"
#include "protocol/gostra_xml_codec.h"

// The kind of a request and of a completion.
enum EGostraInterfaceType : unsigned char {
    EGOSTRA_INTERFACE_SPEC = 0,
    EGOSTRA_INTERFACE_IMG = 1,
    EGOSTRA_INTERFACE_APP = 2,
    EGOSTRA_INTERFACE_UPGRADE = 3,
    EGOSTRA_INTERFACE_ERROR = 4,
};

class IGostraEngInterfaceCb {
public:
    virtual ~IGostraEngInterfaceCb() = default;
    // `response` lives only for the call: copy what is to be kept.
    virtual void RequestComplete(EGostraInterfaceType type, CGostraRespBase* response) = 0;
    // The agent's pending downloads (`CGostraReqAppBase`, each under a new transaction id);
    // the list and its jobs live only for the call.
    virtual void ReportPendingJobs(Kwd::Base::Collection::ArrayList* jobs) { (void)jobs; }
};

class IGostraEngInterfaceProgressObserver {
public:
    virtual ~IGostraEngInterfaceProgressObserver() = default;
    virtual void ReportAppDownloadProgress(EGostraProgressType type, Kwd::Base::String& productId, int value) = 0;
};

// The one door of the store to the network: requests in, completions out to every registered
// callback on the UI thread, through a user event so that no callback runs inside a
// connection's own callback.
class CGostraEngInterface : public CGostraUserEventObserver,
                            public IGostraNetHttpConnectionObserver,
                            public IGostraNetBdConnectionObserver {
public:
    static constexpr std::size_t kMaxCallbacks = 17;

    CGostraEngInterface();
    ~CGostraEngInterface() override;

    result Construct();
    // The caller keeps `request`; the facade copies what it needs.
    result SendRequest(EGostraInterfaceType type, CGostraReqBase* request);
    result CancelRequest(int tId);
    void EnableSingleTransactionMode(bool enable);
    // Asks the download agent for its pending jobs; they come back through ReportPendingJobs.
    result RequestBdPendingJobs();
    // For the agent's recommendations to the user.
    void RequestBdRegisterRecommendInfo(int gender, int ageGroup, const Kwd::Base::String& userId);
    CGostraNetBdConnection* GetBDConnection() { return bdConnection_.get(); }

    result AppendInterfaceCb(IGostraEngInterfaceCb* callback);
    result ReleaseInterfaceCb(IGostraEngInterfaceCb* callback);
    void SubscribeTransactionProgress(IGostraEngInterfaceProgressObserver* observer);
    void RemoveTransactionProgress(IGostraEngInterfaceProgressObserver* observer);

    void HandleUserEvent(RequestId id, Kwd::Base::Collection::IList* args) override;
    void GostraTransactionCompleted(EGostraHttpStatus status, int tId) override;
    void GostraTransactionProgress(EGostraProgressType type, int value, Kwd::Base::String& productId) override;
    void GostraBdTransactionCompleted(EGostraHttpStatus status, int tId) override;
    void GostraBdTransactionProgress(EGostraProgressType type, int value, Kwd::Base::String& productId) override;
    void GostraBdReportPendingJobs(BDCommJobList* jobs) override;

    CGostraNetHttpConnection* HttpConnection() { return httpConnection_.get(); }
    // For tests: whether a transaction is in the request table.
    bool HasRequest(int tId) const { return requests_.count(tId) != 0; }
    // For tests: whether a store document waits for its answer.
    bool HasDocumentRequests() const;

private:
    result HandleRequest(CGostraReqSpecBase* spec);
    result HandleRequest(CGostraReqImgBase* request);
    result HandleRequest(CGostraReqAppBase* request);
    result HandleRequest(CGostraReqUpgradeBase* request);
    void Complete(EGostraInterfaceType type, CGostraRespBase* response);
    void CompleteError(EGostraHttpStatus status, int tId, const Kwd::Base::String* argument = nullptr);
    void CompleteSpec(CGostraNetHttpParamDoc* parameter);
    void CompleteImg(CGostraNetHttpParamImg* parameter);
    void CompleteApp(CGostraNetHttpParamApp* parameter);
    void DeliverPendingJobs(Kwd::Base::Collection::IList& args);
    // Retries an aborted document once; true when the retry is on its way.
    bool RetryDocument(CGostraNetHttpParamDoc& parameter, int tId);
    void CompleteRedirected(CGostraNetHttpParamDoc& parameter, int tId);
    result SendUserEvent(RequestId id, Kwd::Base::Collection::IList* args);
    void DeliverCompletion(Kwd::Base::Collection::IList& args);

    std::unique_ptr<CGostraNetHttpConnection> httpConnection_;
    std::unique_ptr<CGostraNetBdConnection> bdConnection_;
    std::unique_ptr<CGostraXmlRequestEncoder> encoder_;
    IGostraEngInterfaceProgressObserver* progressObserver_ = nullptr;
    std::unordered_map<int, std::unique_ptr<CGostraNetHttpParamBase>> requests_;
    std::vector<IGostraEngInterfaceCb*> callbacks_;
    // The user events this facade sent and has not yet heard: every facade hears every
    // user event, and only the sender may take (and delete) what one carries.
    std::unordered_set<const Kwd::Base::Collection::IList*> sentEvents_;
};
