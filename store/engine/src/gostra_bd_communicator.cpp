#include "engine/gostra_bd_communicator.h"

#include <algorithm>

#include "engine/gostra_log.h"
#include "kwd/system/info.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;
using namespace Kwd::Net;
using namespace Kwd::Net::Sockets;

namespace {

// The temporary-file answer's counters: one answer at a time for the whole process.
int bdTempFilesAnnounced = 0;
int bdTempFilesReceived = 0;

unsigned short LinkPort(const wchar_t* key, unsigned short fallback)
{
    int port = 0;
    if (IsFailed(Kwd::System::SystemInfo::GetValue(String(key), port)) || port <= 0 || port > 65535) {
        return fallback;
    }
    return static_cast<unsigned short>(port);
}

NetEndPoint Loopback(unsigned short port) { return NetEndPoint(Ip4Address(String(L"127.0.0.1")), port); }

}  // namespace

BDCommunicator::BDCommunicator(IBDCommunicatorObserver* observer)
    : observer_(observer),
      storePort_(LinkPort(L"GostraLinkPort", kDefaultStorePort)),
      agentPort_(LinkPort(L"VODuvurLinkPort", kDefaultAgentPort))
{
    GostraLog("[CLIENT] BDCommunicator()!!! Initialize & Create Socket");
    CreateSocket();
}

BDCommunicator::~BDCommunicator() { CloseSocket(); }

void BDCommunicator::CreateSocket()
{
    GostraLog("[GOSTRA BDCOMM] CreateSocket()!!!");
    socket_ = std::make_unique<Socket>();
    // The link only ever speaks to this device: a local datagram socket.
    socket_->Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_DATAGRAM, NET_SOCKET_PROTOCOL_UDP);
    GostraLog("[GOSTRA BDCOMM] Constructed UDP Socket\n");
    socket_->AddSocketListener(*this);
    socket_->AsyncSelectByListener(NET_SOCKET_EVENT_WRITE | NET_SOCKET_EVENT_READ | NET_SOCKET_EVENT_CLOSE |
                                   NET_SOCKET_EVENT_CONNECT);
    result r = socket_->Bind(Loopback(storePort_));
    if (IsFailed(r)) {
        GostraLog("[GOSTRA BDCOMM] Bind to port %d failed: %s", storePort_, Kwd::GetErrorMessage(r));
    }
}

void BDCommunicator::CloseSocket()
{
    GostraLog("[GOSTRA BDCOMM] CloseSocket()!!!\n");
    if (socket_) {
        socket_->Close();
        socket_.reset();
    }
}

void BDCommunicator::SendData(ByteBuffer* buf)
{
    if (buf == nullptr || socket_ == nullptr) {
        GostraLog("[GOSTRA BDCOMM] : Fail to Sending Packet");
        return;
    }
    ByteBuffer copy;
    copy.Construct(buf->GetLimit());
    copy.SetArray(buf->GetPointer(), 0, buf->GetLimit());
    copy.Flip();
    if (IsFailed(socket_->SendTo(copy, Loopback(agentPort_)))) {
        GostraLog("[GOSTRA BDCOMM] : Fail to Sending Packet");
    }
}

void BDCommunicator::Request(BDCommReqParamBase* param)
{
    ByteBuffer buffer;
    if (param != nullptr && !IsFailed(param->Serialize(&buffer))) {
        SendData(&buffer);
    }
}

void BDCommunicator::Response(BDCommRespParamBase* param)
{
    ByteBuffer buffer;
    if (param != nullptr && !IsFailed(param->Serialize(&buffer)) && buffer.GetLimit() > 0) {
        SendData(&buffer);
    }
}

void BDCommunicator::BDCommSendACK(int ackType, int outcome)
{
    GostraLog("[GOSTRA BDCOMM] ACK [%d] \n", ackType);
    BDCommRespParamBase ack(ackType);
    ack.SetResult(static_cast<unsigned char>(outcome));
    Response(&ack);
}

void BDCommunicator::BDCommRequestDownload(const String& appId, const String& orderId, const String& productId,
                                           const String& uri, const String& filePath, const String& iconUrl,
                                           const String& iconPath, const String& riUrl, long contentSize,
                                           long installSize, unsigned char loadType, unsigned char pkgType,
                                           const String& appVersion)
{
    BDCommReqParamDownload param;
    param.SetAppId(appId);
    param.SetOrderId(orderId);
    param.SetProductID(productId);
    param.SetUri(uri);
    param.SetFilePath(filePath);
    param.SetIconUrl(iconUrl);
    param.SetIconPath(iconPath);
    param.SetRiURL(riUrl);
    param.SetContentSize(static_cast<int>(contentSize));
    param.SetInstallSize(static_cast<int>(installSize));
    param.SetLoadType(loadType);
    param.SetPkgType(pkgType);
    param.SetAppVersion(appVersion);
    Request(&param);
}

void BDCommunicator::BDCommCancelDownload(const String& productId)
{
    BDCommReqParamCancelDownload param(BDCOMM_REQTYPE_CANCEL_DOWNLOAD);
    param.SetProductID(productId);
    Request(&param);
}

void BDCommunicator::BDCommPauseDownload(const String& productId)
{
    BDCommReqParamCancelDownload param(BDCOMM_REQTYPE_PAUSE_DOWNLOAD);
    param.SetProductID(productId);
    Request(&param);
}

void BDCommunicator::BDCommTransferGostraConfig()
{
    BDCommReqParamTransferGostraConfig param;
    Request(&param);
}

void BDCommunicator::BDCommSendStartQdv()
{
    GostraLog("[CLIENT] Start QDV\n");
    BDCommReqParamQdvSession param(QDV_STATE_START);
    Request(&param);
}

void BDCommunicator::BDCommSendStopQdv()
{
    GostraLog("[CLIENT] Stop QDV\n");
    BDCommReqParamQdvSession param(QDV_STATE_STOP);
    Request(&param);
}

void BDCommunicator::BDCommGetTempFileList()
{
    GostraLog("[CLIENT] Get Temp File List\n");
    BDCommReqParamManageTempFile param(BDCOMM_REQTYPE_GET_TEMP_FILE_LIST);
    Request(&param);
}

void BDCommunicator::BDCommDelTempFile(const String& fileName)
{
    GostraLog("[CLIENT] DEL Temp File\n");
    BDCommReqParamManageTempFile param(BDCOMM_REQTYPE_DEL_TEMP_FILE);
    param.SetDelFileName(fileName);
    Request(&param);
}

void BDCommunicator::BDCommRequestGetImage(const String& uri, const String& pid)
{
    BDCommReqParamImage param(uri, pid);
    Request(&param);
}

void BDCommunicator::BDCommUpgradeRequest(CGostraReqUpgradeBase* upgrade)
{
    if (upgrade == nullptr) {
        return;
    }
    BDCommReqParamUpgrade param;
    param.SetVODuvurDownUri(upgrade->GetBdUrl());
    param.SetQdvDownUri(upgrade->GetGostraUrl());
    param.SetVODuvurContentSize(static_cast<int>(upgrade->GetBdSize()));
    param.SetQdvContentSize(static_cast<int>(upgrade->GetGostraSize()));
    Request(&param);
}

void BDCommunicator::BDCommRegisterRecommendInfo(int gender, int ageGroup, const String& userId)
{
    GostraLog("[CLIENT] BDCommRegisterRecommendInfo\n");
    BDCommReqParamRegisterRecommendInfo param;
    param.SetGender(gender);
    param.SetAgeGroup(ageGroup);
    param.SetUserId(userId);
    Request(&param);
}

void BDCommunicator::OnSocketReadyToReceive(Socket&) { ReceiveData(); }

void BDCommunicator::ReceiveData()
{
    if (socket_ == nullptr) {
        return;
    }
    unsigned long waiting = 0;
    socket_->Ioctl(NET_SOCKET_FIONREAD, waiting);
    // An empty datagram is still taken off the socket (and dropped below), or its read
    // event would come back for ever.
    int capacity =
        static_cast<int>(std::min<unsigned long>(std::max<unsigned long>(waiting, 1), kBDCommMaxDatagramBytes));
    ByteBuffer buffer;
    buffer.Construct(capacity);
    NetEndPoint from;
    if (IsFailed(socket_->ReceiveFrom(buffer, from))) {
        GostraLog("[GOSTRA BDCOMM] : Failed Receiving Packet");
        return;
    }
    // Only the agent speaks on the link: any other local program could forge its answers.
    if (!from.GetAddress().Equals(Ip4Address(String(L"127.0.0.1"))) || from.GetPort() != agentPort_) {
        GostraLog("[GOSTRA BDCOMM] Datagram from another sender dropped (port %d)", from.GetPort());
        return;
    }
    buffer.Flip();
    PostProcessSocketReceive(&buffer);
}

void BDCommunicator::PostProcessSocketReceive(ByteBuffer* buf)
{
    if (buf == nullptr || observer_ == nullptr) {
        return;
    }
    BDCommReader in(*buf);
    unsigned char kind = in.Byte();
    if (!in.Ok()) {
        return;
    }
    switch (kind) {
        case BDCOMM_MSGTYPE_RESP: HandleResponse(*buf); break;
        case BDCOMM_MSGTYPE_NOTIFY: {
            BDCommNotifyParamBase notify;
            if (IsFailed(notify.Deserialize(buf))) {
                GostraLog("[GOSTRA BDCOMM] Short progress datagram dropped");
                return;
            }
            observer_->OnBDCommNotifyCallbackDownloadProgress(notify.GetReportType(), notify.GetProductID(),
                                                              notify.GetDownSize());
            break;
        }
        case BDCOMM_MSGTYPE_ACK: {
            GostraLog("[CLIENT] BDCOMM_MSGTYPE_ACK\n");
            BDCommAckParamBase ack;
            if (IsFailed(ack.Deserialize(buf))) {
                GostraLog("[GOSTRA BDCOMM] Short acknowledgement dropped");
                return;
            }
            observer_->OnBDCommAckCallback(ack.GetAckType(), ack.GetAckResult());
            break;
        }
        case BDCOMM_MSGTYPE_BD_AWAKE:
            GostraLog("[CLIENT] BDCOMM_MSGTYPE_BD_AWAKE\n");
            observer_->OnBDCommBdAwakeCallback();
            break;
        default: break;
    }
}

void BDCommunicator::HandleResponse(ByteBuffer& buf)
{
    BDCommReader in(buf);
    unsigned char type = in.Byte();
    if (!in.Ok()) {
        return;
    }
    if (type == BDCOMM_RESPTYPE_START_QDV) {
        HandleStartQdv(buf);
        return;
    }
    if (type == BDCOMM_RESPTYPE_GET_TEMP_FILE_LIST) {
        HandleTempFileEntry(buf);
        return;
    }
    bool acknowledged = type <= BDCOMM_RESPTYPE_PAUSE || type == BDCOMM_RESPTYPE_DEL_TEMP_FILE;
    BDCommRespParamBase resp(type);
    // A short datagram is refused whole: neither acknowledged nor reported.
    if (IsFailed(resp.Deserialize(&buf))) {
        GostraLog("[GOSTRA BDCOMM] Short response type %d dropped", type);
        return;
    }
    if (acknowledged) {
        BDCommSendACK(kBDCommAckBase + type, 0);
    }
    switch (type) {
        case BDCOMM_RESPTYPE_DOWNLOAD:
            observer_->OnBDCommRespCallbackDownload(resp.GetResult(), resp.GetProductID(), resp.GetFilePath());
            break;
        case BDCOMM_RESPTYPE_INSTALL:
            observer_->OnBDCommRespCallbackInstall(resp.GetResult(), resp.GetProductID(), resp.GetInstalledAppID());
            break;
        case BDCOMM_RESPTYPE_CANCEL:
        case BDCOMM_RESPTYPE_PAUSE:
            observer_->OnBDCommRespCallbackCancel(resp.GetResult(), resp.GetProductID(), resp.GetDownloadedSize());
            break;
        case BDCOMM_RESPTYPE_DEL_TEMP_FILE:
            observer_->OnBDCommRespCallbackDeleteTempFile(resp.GetResult(), resp.GetDelFileName());
            break;
        default: break;
    }
}

void BDCommunicator::HandleStartQdv(ByteBuffer& buf)
{
    GostraLog("[GOSTRAENG][BDComm]Get Start qdv resp from BD");
    BDCommReader in(buf);
    int total = in.Int32();
    int current = in.Int32();
    // Counts that cannot describe a list are a corrupt datagram, not a list to wait for.
    if (!in.Ok() || total < 0 || total > kBDCommMaxListCount || (total > 0 && (current < 1 || current > total))) {
        GostraLog("[GOSTRAENG][BDComm]Start qdv answer with counts %d/%d dropped", current, total);
        return;
    }
    // Record 1 starts a list: what an answer that stopped half-way left is dropped, so a
    // peer repeating first records cannot grow the list without end.
    if (current <= 1) {
        pendingJobs_.clear();
    }
    BDCommRespParamQdvSession session(pendingJobs_);
    session.SetTotalListCount(total);
    session.SetcurrentListCount(current);
    if (IsFailed(session.Deserialize(&buf))) {
        GostraLog("[GOSTRAENG][BDComm]Deserialize failed");
    }
    if (total == 0) {
        GostraLog("[GOSTRAENG][BDComm]Deserialize completed - No pending jobs");
    } else if (current != total) {
        return;
    }
    observer_->OnBDCommRespCallbackStartQdv(&pendingJobs_);
    pendingJobs_.clear();
}

void BDCommunicator::HandleTempFileEntry(ByteBuffer& buf)
{
    BDCommReader in(buf);
    int total = in.Int32();
    if (!in.Ok() || total < 0 || total > kBDCommMaxListCount) {
        GostraLog("[GOSTRA BDCOMM] Temporary-file answer with total %d dropped", total);
        return;
    }
    if (total != 0) {
        BDCommRespParamBase entry(BDCOMM_RESPTYPE_GET_TEMP_FILE_LIST);
        if (IsFailed(entry.Deserialize(&buf))) {
            GostraLog("[GOSTRA BDCOMM] Short temporary-file entry dropped");
            return;
        }
        // A list announcing another total starts anew: the entries never outgrow their count.
        if (total != bdTempFilesAnnounced) {
            tempFiles_.clear();
            bdTempFilesReceived = 0;
        }
        bdTempFilesAnnounced = total;
        tempFiles_.push_back(
            std::make_unique<BDRespGetTempFileList>(entry.GetTempFileListName(), entry.GetTempFileListSize()));
        ++bdTempFilesReceived;
        GostraLog("[GOSTRA BDCOMM] %d/%d\n", bdTempFilesReceived, bdTempFilesAnnounced);
        if (bdTempFilesReceived < bdTempFilesAnnounced) {
            return;
        }
    }
    BDCommSendACK(kBDCommAckBase + BDCOMM_RESPTYPE_GET_TEMP_FILE_LIST, 0);
    observer_->OnBDCommRespCallbackGetTempFileList(&tempFiles_);
    tempFiles_.clear();
    bdTempFilesAnnounced = 0;
    bdTempFilesReceived = 0;
}
