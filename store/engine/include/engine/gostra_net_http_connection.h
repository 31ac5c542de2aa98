#pragma once

#include <memory>
#include <unordered_map>

#include "engine/gostra_net_cache.h"
#include "engine/gostra_net_http_param.h"
#include "engine/gostra_net_thread.h"
#include "engine/gostra_net_wifi_mgr.h"
#include "engine/gostra_user_event.h"
#include "kwd/io/file.h"
#include "kwd/net/http.h"

// How a transaction ended, as the facade hears it.
enum EGostraHttpStatus {
    EGOSTRA_HTTP_STATUS_OK = 0,
    EGOSTRA_HTTP_STATUS_SEND_FAILED = 1,
    EGOSTRA_HTTP_STATUS_ABORTED = 2,
    EGOSTRA_HTTP_STATUS_REDIRECTED = 3,
};

enum EGostraProgressType { EGOSTRA_PROGRESS_DOWNLOAD = 0, EGOSTRA_PROGRESS_INSTALL = 1, EGOSTRA_PROGRESS_UPGRADE = 2 };

class IGostraNetHttpConnectionObserver {
public:
    virtual ~IGostraNetHttpConnectionObserver() = default;
    virtual void GostraTransactionCompleted(EGostraHttpStatus status, int tId) = 0;
    virtual void GostraTransactionProgress(EGostraProgressType type, int value, Kwd::Base::String& productId) = 0;
};

// Carries document and image requests over HTTP: queues a copy of each with the worker,
// opens one session and transaction per handed-over copy, streams the body into a temporary
// file and moves it to the response path once the transaction has completed, so a reader
// never sees half an answer.
class CGostraNetHttpConnection : public Kwd::Net::Http::IHttpTransactionEventListener,
                                 public CGostraUserEventObserver,
                                 public IGostraNetWifiMgrNotifier {
public:
    // A document answer beyond this is refused, not stored.
    static constexpr long long kMaxDocumentBytes = 4 * 1024 * 1024;
    static constexpr const wchar_t* GOSTRA_NET_STORAGE_ERROR_CAUSE = L"E_STORAGE_FULL";

    explicit CGostraNetHttpConnection(IGostraNetHttpConnectionObserver* observer);
    ~CGostraNetHttpConnection() override;

    result Construct();
    result Initialize();
    // Queues a copy; the caller keeps its parameter.
    result SendRequest(const CGostraNetHttpParamBase& parameter);
    // Drops the request of the parameter's transaction, queued or open; nothing is reported.
    result CancelRequest(const CGostraNetHttpParamBase& parameter);
    void EnableSingleTransactionMode(bool enable);
    result PendingAllImageReuqest();

    void HandleUserEvent(RequestId id, Kwd::Base::Collection::IList* args) override;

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
    void OnTransactionCertVerificationRequiredN(Kwd::Net::Http::HttpSession& session,
                                                Kwd::Net::Http::HttpTransaction& transaction,
                                                Kwd::Base::String* pCert) override;
    void NotifyRoutableWifiConnected() override;

    CGostraNetThread* Worker() { return thread_.get(); }
    CGostraNetCache* Cache() { return cache_.get(); }
    CGostraNetWifiMgr* WifiMgr() { return wifiMgr_.get(); }
    int OpenTransactionCount() const { return static_cast<int>(open_.size()); }

private:
    // One open transaction: its session, the parameter copy it carries and, once its header
    // has arrived, the temporary file of its body. The three always go together.
    struct Open {
        std::unique_ptr<Kwd::Net::Http::HttpSession> session;
        std::unique_ptr<Kwd::Net::Http::HttpTransaction> transaction;  // goes before its session
        std::unique_ptr<CGostraNetHttpParamBase> param;
        std::unique_ptr<Kwd::Io::File> file;
        Kwd::Base::String tempPath;
        long long received = 0;
    };

    result SendHttpRequest(std::unique_ptr<CGostraNetHttpParamBase> parameter);
    result ReplaceDestinationFile(const Open& open);
    result CheckRefreshHeaderContains(Kwd::Net::Http::HttpTransaction& transaction, Kwd::Base::String& url);
    result GetSpecificParamFromHeader(Kwd::Net::Http::HttpTransaction& transaction, const Kwd::Base::String& name,
                                      Kwd::Base::String& value);
    int GetHttpStatusCode(Kwd::Net::Http::HttpTransaction& transaction);
    // Takes the transaction's entry out of the table (with everything it holds) and counts its
    // end with the worker.
    std::unique_ptr<Open> Take(Kwd::Net::Http::HttpTransaction& transaction);
    // Ends a transaction that must not count as answered: its partial file goes, the facade
    // hears "aborted".
    void EndAborted(Kwd::Net::Http::HttpTransaction& transaction);
    // Closes the temporary file of a transaction that will not complete, and deletes it.
    static void DiscardBody(Open& open);
    // The temporary file of one transaction: the response file's name, made unique by a serial,
    // since two open transactions may share a response path (one URL twice, a re-used id).
    Kwd::Base::String TempPathOf(const CGostraNetHttpParamBase& param);
    void Report(EGostraHttpStatus status, int tId);

    std::unordered_map<Kwd::Net::Http::HttpTransaction*, std::unique_ptr<Open>> open_;
    IGostraNetHttpConnectionObserver* observer_;
    std::unique_ptr<CGostraNetCache> cache_;
    std::unique_ptr<CGostraNetThread> thread_;
    std::unique_ptr<CGostraNetWifiMgr> wifiMgr_;
    unsigned tempSerial_ = 0;
};
