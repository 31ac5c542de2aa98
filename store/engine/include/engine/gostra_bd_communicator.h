#pragma once

#include <memory>
#include <vector>

#include "engine/gostra_bd_comm_param.h"
#include "kwd/net/socket.h"

class CGostraReqUpgradeBase;

// What the download agent's datagrams become.
class IBDCommunicatorObserver {
public:
    virtual ~IBDCommunicatorObserver() = default;
    virtual void OnBDCommNotifyCallbackDownloadProgress(unsigned char reportType, Kwd::Base::String productId,
                                                        long size) = 0;
    virtual void OnBDCommRespCallbackDownload(unsigned char result, Kwd::Base::String productId,
                                              Kwd::Base::String filePath) = 0;
    virtual void OnBDCommRespCallbackInstall(unsigned char result, Kwd::Base::String productId,
                                             Kwd::Base::String installedAppId) = 0;
    virtual void OnBDCommRespCallbackCancel(unsigned char result, Kwd::Base::String productId, long downloadedSize) = 0;
    // The list stays the communicator's: copy what is kept.
    virtual void OnBDCommRespCallbackStartQdv(BDCommJobList* pendingJobs) = 0;
    virtual void OnBDCommRespCallbackGetTempFileList(std::vector<std::unique_ptr<BDRespGetTempFileList>>* files) = 0;
    virtual void OnBDCommRespCallbackDeleteTempFile(unsigned char result, Kwd::Base::String fileName) = 0;
    virtual void OnBDCommAckCallback(unsigned char ackType, unsigned char ackResult) = 0;
    virtual void OnBDCommBdAwakeCallback() = 0;
};

// The store's end of the agent link: one UDP socket on the loopback interface, bound to the
// store's port; every datagram goes to the agent's port. Ports are the device's system values
// "GostraLinkPort" and "VODuvurLinkPort" (8082 and 8081 when the device names none). A
// datagram from any other host is dropped, as is one too short for what it announces.
class BDCommunicator : public Kwd::Base::Object, public virtual Kwd::Net::Sockets::ISocketEventListener {
public:
    static constexpr unsigned short kDefaultStorePort = 8082;
    static constexpr unsigned short kDefaultAgentPort = 8081;

    explicit BDCommunicator(IBDCommunicatorObserver* observer);
    ~BDCommunicator() override;

    void CreateSocket();
    void CloseSocket();

    void SendData(Kwd::Base::ByteBuffer* buf);
    void Request(BDCommReqParamBase* param);
    void Response(BDCommRespParamBase* param);
    void BDCommSendACK(int ackType, int result);

    void BDCommRequestDownload(const Kwd::Base::String& appId, const Kwd::Base::String& orderId,
                               const Kwd::Base::String& productId, const Kwd::Base::String& uri,
                               const Kwd::Base::String& filePath, const Kwd::Base::String& iconUrl,
                               const Kwd::Base::String& iconPath, const Kwd::Base::String& riUrl, long contentSize,
                               long installSize, unsigned char loadType, unsigned char pkgType,
                               const Kwd::Base::String& appVersion);
    void BDCommCancelDownload(const Kwd::Base::String& productId);
    void BDCommPauseDownload(const Kwd::Base::String& productId);
    void BDCommTransferGostraConfig();
    void BDCommSendStartQdv();
    void BDCommSendStopQdv();
    void BDCommGetTempFileList();
    void BDCommDelTempFile(const Kwd::Base::String& fileName);
    void BDCommRequestGetImage(const Kwd::Base::String& uri, const Kwd::Base::String& pid);
    void BDCommUpgradeRequest(CGostraReqUpgradeBase* upgrade);
    void BDCommRegisterRecommendInfo(int gender, int ageGroup, const Kwd::Base::String& userId);
    void Notify(BDCommNotifyParamBase*) {}

    void OnSocketConnected(Kwd::Net::Sockets::Socket&) override {}
    void OnSocketClosed(Kwd::Net::Sockets::Socket&, Kwd::Net::Sockets::NetSocketClosedReason) override {}
    void OnSocketReadyToReceive(Kwd::Net::Sockets::Socket& socket) override;
    void OnSocketReadyToSend(Kwd::Net::Sockets::Socket&) override {}
    void OnSocketAccept(Kwd::Net::Sockets::Socket&) override {}

    void ReceiveData();
    void PostProcessSocketReceive(Kwd::Base::ByteBuffer* buf);

    unsigned short StorePort() const { return storePort_; }
    unsigned short AgentPort() const { return agentPort_; }

private:
    void HandleResponse(Kwd::Base::ByteBuffer& buf);
    void HandleStartQdv(Kwd::Base::ByteBuffer& buf);
    void HandleTempFileEntry(Kwd::Base::ByteBuffer& buf);

    std::unique_ptr<Kwd::Net::Sockets::Socket> socket_;
    BDCommJobList pendingJobs_;
    std::vector<std::unique_ptr<BDRespGetTempFileList>> tempFiles_;
    IBDCommunicatorObserver* observer_;
    unsigned short storePort_ = kDefaultStorePort;
    unsigned short agentPort_ = kDefaultAgentPort;
};
