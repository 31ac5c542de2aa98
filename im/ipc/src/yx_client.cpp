#include "ipc/yx_client.h"

#include <cstring>
#include <string>
#include <vector>

#include "ipc/sock_manager.h"
#include "ipc/yx_compose.h"
#include "ipc/yx_parse.h"
#include "ipc/yx_sync.h"
#include "held.h"
#include "kwd/base/byte_buffer.h"
#include "kwd/io/file.h"

namespace Yx::ADAPTER {
namespace {

// One chain per process: the composer, with the socket manager behind it.
std::unique_ptr<CYxCompose> pBizHandle;
unsigned int g_ipc_id = 0;

CSockManager* Sockets() { return pBizHandle ? dynamic_cast<CSockManager*>(pBizHandle->Next()) : nullptr; }

constexpr const char* kProfilePath = "/User/AccountConfig/YxSpProfile.xml";

bool ReadPlatformFile(const char* path, std::string& text)
{
    Kwd::Io::File file;
    if (IsFailed(file.Construct(path, "r"))) {
        return false;
    }
    char chunk[4096];
    for (int n; (n = file.Read(chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

const char kYxFirstPacket[] =
    "<yx-int-map><yx-entry key=\"1077258\" key-name=\"ipc_cmd\"><yx-string>Event.SetFilter</yx-string></yx-entry>"
    "<yx-entry key=\"1077262\" key-name=\"ipc_data\"><yx-list><yx-list>"
    "<yx-string>Event.Connect/*/add</yx-string>"
    "<yx-string>Event.ClientNotification/*/add</yx-string>"
    "<yx-string>Event.ClientNotification/10/remove</yx-string>"
    "<yx-string>Event.ClientNotification/14/remove</yx-string>"
    "<yx-string>Event.ClientNotification/12/remove</yx-string>"
    "<yx-string>Event.DataChange/*/*/*/add</yx-string>"
    "<yx-string>Event.DownloadProgress/*/*/*/add</yx-string>"
    "</yx-list></yx-list></yx-entry></yx-int-map>";

yxWorkspace::yxWorkspace() = default;
yxWorkspace::~yxWorkspace() = default;

YxHANDLE yxInit(void* eventCallback, void* responseCallback, const char* host, int port, int queueSize, int& result)
{
    result = 0;
    auto workspace = std::make_unique<yxWorkspace>();
    if (eventCallback != nullptr) {
        workspace->pEventCallback = static_cast<IYxCallback*>(eventCallback);
    } else {
        workspace->pQueue = std::make_unique<CYxQueue>(queueSize);
    }
    workspace->pWaitObj = std::make_unique<CYxWaitObj>();
    workspace->pWaitObj->SetState(0);
    if (responseCallback != nullptr) {
        workspace->pWaitObj->SetNonBlock();
        workspace->pResponseCallback = static_cast<IYxCallback*>(responseCallback);
    } else {
        workspace->pWaitObj->SetBlock();
    }
    workspace->pMutex.Create("MainHandleMutex");
    workspace->IPC_ID = ++g_ipc_id;
    workspace->IPC_TOKEN = 0;

    pBizHandle = std::make_unique<CYxCompose>();
    auto sockets = std::make_unique<CSockManager>();
    sockets->SetSocketInfo(host, port);
    if (sockets->CreateSocket() != 0) {
        sockets->CloseSocket();
        pBizHandle.reset();
        return nullptr;
    }
    sockets->SetParse(std::make_unique<CYxParse>(workspace.get()));
    pBizHandle->SetNext(std::move(sockets));
    return workspace.release();
}

void yxTerm(YxHANDLE handle)
{
    if (handle == nullptr) {
        return;
    }
    pBizHandle.reset();
    delete static_cast<yxWorkspace*>(handle);
}

yxPacket* yxSendRequest(YxHANDLE handle, yxPacket* packet, long timeout, int& result)
{
    result = 0;
    auto* workspace = static_cast<yxWorkspace*>(handle);
    if (packet == nullptr || workspace == nullptr) {
        result = YX_SEND_NULL_PACKET;
        return nullptr;
    }
    if (workspace->pWaitObj->GetState() == 1) {
        result = YX_SEND_BUSY;
        return nullptr;
    }
    Held held(workspace->pMutex);
    packet->ipc_task_id = static_cast<int>(workspace->IPC_ID);
    packet->ipc_token = static_cast<int>(++workspace->IPC_TOKEN);
    workspace->pSendPkt = packet;
    workspace->pWaitObj->SetTimeOut(workspace->pWaitObj->IsBlock() != 0 ? timeout : 0);
    if (workspace->pWaitObj->IsBlock() != 0) {
        workspace->pWaitObj->SetToken(packet->ipc_token);
        workspace->pWaitObj->SetState(1);
    }
    result = pBizHandle ? pBizHandle->DoRun(workspace) : YX_SEND_FAILED;
    workspace->pSendPkt = nullptr;
    workspace->pSendXmlData = nullptr;
    yxPacket* answer = workspace->pRespPkt;
    workspace->pRespPkt = nullptr;
    if (result != 0 && workspace->pWaitObj->IsBlock() != 0) {
        // A request that never reached the socket stage leaves no waiter behind; an answer
        // left with a failed request is released, not kept for the next caller.
        if (result == 203 || result == -107) {
            workspace->pWaitObj->SetState(0);
        }
        yxFreePacket(answer);
        answer = nullptr;
    }
    return answer;
}

int yxGetQueueCount(YxHANDLE handle)
{
    auto* workspace = static_cast<yxWorkspace*>(handle);
    return workspace != nullptr && workspace->pQueue ? workspace->pQueue->getQueCount() : 0;
}

yxPacket* yxGetPacketFromQueue(YxHANDLE handle)
{
    auto* workspace = static_cast<yxWorkspace*>(handle);
    return workspace != nullptr && workspace->pQueue ? workspace->pQueue->Dequeue() : nullptr;
}

int ReceiveStart()
{
    CSockManager* sockets = Sockets();
    if (sockets == nullptr) {
        return 1;
    }
    return sockets->StartReceiving() ? 1 : 0;
}

void CloseSocket()
{
    CSockManager* sockets = Sockets();
    if (sockets != nullptr && sockets->IsConnected() != 0) {
        sockets->CloseSocket();
    }
}

void TestCase()
{
    if (CSockManager* sockets = Sockets()) {
        sockets->RecvTest();
    }
}

const char* const CYxHandleObj::kProviderIds[kProviderCount] = {"msn", "yahoo", "gmail", "aim", "icq"};

CYxHandleObj::CYxHandleObj()
{
    for (bool& flag : m_bCSCValue) {
        flag = true;
    }
}

CYxHandleObj::~CYxHandleObj() { yxTerm(m_Handle); }

int CYxHandleObj::Construct(IYxCallback* eventCallback, IYxCallback* responseCallback, const char* host, int port,
                            int queueSize)
{
    InitCSC();
    m_isCallback = responseCallback != nullptr ? 1 : 0;
    int result = 0;
    m_Handle = yxInit(eventCallback, responseCallback, host, port, queueSize, result);
    return m_Handle != nullptr ? 0 : -1;
}

bool CYxHandleObj::Connect() { return ReceiveStart() == 1; }

void CYxHandleObj::Disconnect() { CloseSocket(); }

void CYxHandleObj::Test() { TestCase(); }

int CYxHandleObj::QueCount() { return yxGetQueueCount(m_Handle); }

yxPacket* CYxHandleObj::Dequeue() { return yxGetPacketFromQueue(m_Handle); }

int CYxHandleObj::SendPacket(yxPacket* packet)
{
    if (m_isCallback == 0) {
        m_nErrCode = YX_SEND_NO_CALLBACK;
        return m_nErrCode;
    }
    yxSendRequest(m_Handle, packet, 0, m_nErrCode);
    return m_nErrCode;
}

yxPacket* CYxHandleObj::SendPacket(yxPacket* packet, long timeout)
{
    yxPacket* answer = yxSendRequest(m_Handle, packet, timeout, m_nErrCode);
    return m_nErrCode == 0 ? answer : nullptr;
}

int CYxHandleObj::FreePacket(yxPacket* packet) { return yxFreePacket(packet); }

bool CYxHandleObj::InitCSC()
{
    std::string text;
    if (!ReadPlatformFile(kProfilePath, text)) {
        return true;
    }
    xmlDocPtr doc = yx_ParseDocument(text);
    if (doc == nullptr) {
        return true;
    }
    if (xmlXPathContextPtr context = xmlXPathNewContext(doc)) {
        for (int i = 0; i < kProviderCount; ++i) {
            const std::string xpath = std::string("/Profiles/ServiceProvider[@stringid='") + kProviderIds[i] +
                                      "']/Services/Service[@name='im']";
            xmlXPathObjectPtr found = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context);
            m_bCSCValue[i] = found != nullptr && found->nodesetval != nullptr && found->nodesetval->nodeNr > 0;
            xmlXPathFreeObject(found);
        }
        xmlXPathFreeContext(context);
    }
    xmlFreeDoc(doc);
    return true;
}

bool CYxHandleObj::GetValue(const char* providerId, bool* value) const
{
    for (int i = 0; i < kProviderCount; ++i) {
        if (providerId != nullptr && std::strcmp(providerId, kProviderIds[i]) == 0) {
            *value = m_bCSCValue[i];
            return true;
        }
    }
    *value = false;
    return false;
}

bool CYxHandleObj::IsGoogleMail() const { return Kwd::Io::File::IsFileExist("/User/AccountConfig/googlemail"); }

}  // namespace Yx::ADAPTER
