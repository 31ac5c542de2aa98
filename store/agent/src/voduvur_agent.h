#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/gostra_bd_comm_param.h"
#include "kwd/app/application.h"
#include "kwd/app/package_manager.h"
#include "kwd/io/file.h"
#include "kwd/net/http/http_session.h"
#include "kwd/net/http/http_transaction.h"
#include "kwd/net/socket.h"
#include "voduvur_journal.h"

// One download the agent carries into its home, then installs. A cut transfer goes on from
// the bytes on storage ("Range"), so the package is the server's, byte for byte, however often
// it was cut; it is installed only at exactly the announced size.
struct VoduvurJob {
    BDCommReqParamDownload order;
    std::unique_ptr<Kwd::Net::Http::HttpSession> session;
    std::unique_ptr<Kwd::Io::File> file;
    Kwd::Base::String path;
    long long received = 0;       // bytes of the package on storage
    long long attemptStart = 0;   // bytes on storage when the current transfer was asked for
    int fruitless = 0;            // transfers in a row that added nothing
    Kwd::Base::String validator;  // the ETag of the bytes kept
    int status = 1;               // 1 downloading, 4 paused, 6 installing
    int percentage = 0;
};

// An order the agent carried to its end: the same order again is answered, never run again.
struct VoduvurEndedOrder {
    Kwd::Base::String productId;
    Kwd::Base::String orderId;
    Kwd::Base::String uri;
    Kwd::Base::String appId;
    unsigned char installResult = 0;  // 0 installed, 1 failed or cancelled
};

// The agent: answers the store on the loopback link, one job per product.
class VoduvurAgent : public Kwd::App::Application,
                     public Kwd::Net::Sockets::ISocketEventListener,
                     public Kwd::Net::Http::IHttpTransactionEventListener,
                     public Kwd::App::IPackageEventListener {
public:
    static Kwd::App::Application* CreateInstance() { return new VoduvurAgent(); }

    bool OnAppInitializing(Kwd::App::AppRegistry& registry) override;
    bool OnAppTerminating(Kwd::App::AppRegistry& registry, bool forced) override;

    void OnSocketConnected(Kwd::Net::Sockets::Socket&) override {}
    void OnSocketClosed(Kwd::Net::Sockets::Socket&, Kwd::Net::Sockets::NetSocketClosedReason) override {}
    void OnSocketReadyToReceive(Kwd::Net::Sockets::Socket& socket) override;
    void OnSocketReadyToSend(Kwd::Net::Sockets::Socket&) override {}
    void OnSocketAccept(Kwd::Net::Sockets::Socket&) override {}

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

    void OnPackageInstallCompleted(const Kwd::App::AppId& appId, Kwd::App::PackageType type,
                                   Kwd::App::PackageErrorType error) override;
    void OnPackageInstalling(const Kwd::App::AppId&, Kwd::App::PackageType, int) override {}

private:
    void Send(const BDCommWriter& datagram);
    void Acknowledge(unsigned char requestType);
    void Progress(unsigned char reportType, const Kwd::Base::String& productId, int value);
    void Answer(unsigned char type, unsigned char resultByte, const Kwd::Base::String& productId,
                const Kwd::Base::String& second);
    // Whether a datagram is the store's: from its port, and inside the session its start
    // QDV opened (stop QDV closes it).
    bool FromTheStore(const Kwd::Net::NetEndPoint& from, unsigned char kind, unsigned char type);
    void HandleRequest(Kwd::Base::ByteBuffer& datagram, const Kwd::Net::NetEndPoint& from);
    void HandleDownloadOrder(BDCommReader& in);
    // An order already ended or still held is answered with its state; true when it was one.
    bool AnswerRepeatedOrder(const BDCommReqParamDownload& order);
    void RememberEnded(const VoduvurJob& job, unsigned char installResult);
    // Cancel (2) ends the job and drops its bytes; pause (3) stops the transfer and keeps them.
    void HandleStop(unsigned char type, BDCommReader& in);
    // Whether a job still needs the agent running (paused ones wait on storage).
    bool Carrying() const;
    // Whether a job keeps its bytes at `path`.
    bool HoldsFile(const Kwd::Base::String& path) const;
    void StartDownload(const BDCommReqParamDownload& order, int status, const Kwd::Base::String& validator);
    // A transfer of what the package still lacks; false when none could be sent.
    bool Fetch(VoduvurJob& job);
    // After a cut: on from the bytes kept, unless transfers stop adding any.
    void Resume(VoduvurJob& job);
    void Install(VoduvurJob& job);
    // Stops the job's transfer with its bytes kept; false when it is installing or the pause
    // cannot be recorded.
    bool Pause(VoduvurJob& job);
    // A paused job ordered again.
    void Unpause(VoduvurJob& job, const BDCommReqParamDownload& order);
    void EndJob(const Kwd::Base::String& productId);
    void ReportJobs();
    // Removes what the downloads folder holds of no job (a job whose end was cut short).
    void SweepStrayPackages();
    // The job of a transaction's session, or null.
    VoduvurJob* JobOf(const Kwd::Net::Http::HttpSession& session);
    void FailDownload(VoduvurJob& job);

    std::unique_ptr<Kwd::Net::Sockets::Socket> socket_;
    unsigned short storePort_ = 8082;
    unsigned short agentPort_ = 8081;
    bool sessionOpen_ = false;
    // The orders ended in this run, the latest last (a bounded few).
    std::vector<VoduvurEndedOrder> ended_;
    std::map<std::u16string, std::unique_ptr<VoduvurJob>> jobs_;
    std::unique_ptr<Kwd::App::PackageManager> packages_;
    // Sessions let go inside their own callbacks, deleted once those have returned.
    std::vector<std::unique_ptr<Kwd::Net::Http::HttpSession>> retired_;
    VoduvurJournal journal_{Kwd::Base::String(L"/Home/VODuvurJobs.ini")};
};
