#include "engine/gostra_net_bd_connection.h"

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/io/directory.h"
#include "kwd/io/file.h"
#include "protocol/gostra_sizes.h"

using Kwd::Base::String;

namespace {

const wchar_t* const kBdSharedFolder = L"/Home/Share/";
const wchar_t* const kBdSharedConfigPath = L"/Home/Share/GostraConfig.ini";
const wchar_t* const kBdSharedConfigDraft = L"/Home/GostraConfig.shared.ini";

// The application a parameter carries, or null (logged) for a parameter of another kind.
const CGostraReqAppBase* AppOf(const CGostraNetHttpParamBase& param)
{
    if (param.GetRequestType() != EGOSTRANET_HTTP_REQ_APP) {
        GostraLog("[GOSTRAENG][BDConnection]Wrong request arrived! type = 0x%x, tId = 0x%x",
                  static_cast<unsigned>(param.GetRequestType()), static_cast<unsigned>(param.GetTransactionId()));
        return nullptr;
    }
    return &static_cast<const CGostraNetHttpParamApp&>(param).App();
}

// The agent's Result: 0 success, anything else failure.
EGostraHttpStatus BdAgentStatus(unsigned char result)
{
    return result == 0 ? EGOSTRA_HTTP_STATUS_OK : EGOSTRA_HTTP_STATUS_SEND_FAILED;
}

}  // namespace

CGostraNetBdConnection::CGostraNetBdConnection(IGostraNetBdConnectionObserver* observer) : observer_(observer) {}

CGostraNetBdConnection::~CGostraNetBdConnection()
{
    if (communicator_) {
        communicator_->BDCommSendStopQdv();
        communicator_.reset();
    }
    if (checkTimer_) {
        checkTimer_->Cancel();
        checkTimer_.reset();
    }
    requestCmdList_.reset();
}

result CGostraNetBdConnection::Construct()
{
    result r = Initialize();
    if (IsFailed(r)) {
        GostraLog("[NET]Fail to initialization of NetConnection reasion = %s", GetErrorMessage(r));
    }
    return r;
}

result CGostraNetBdConnection::Initialize()
{
    communicator_ = std::make_unique<BDCommunicator>(this);
    requestCmdList_ = std::make_unique<std::list<std::unique_ptr<BDRequestCmdQueue>>>();
    alive_ = 1;
    requestedCmdCount_ = 0;
    result r = InitTimer();
    secondChance_ = 0;
    return r;
}

result CGostraNetBdConnection::InitTimer()
{
    checkTimer_ = std::make_unique<Kwd::Base::Runtime::Timer>();
    if (IsFailed(checkTimer_->Construct(*this))) {
        GostraLog("[GOSTRA BDCOMM] Fail to construct __pBDCommCheckTimer");
        checkTimer_.reset();
        return E_FAILURE;
    }
    return E_SUCCESS;
}

void CGostraNetBdConnection::Append(std::unique_ptr<BDRequestCmdQueue> command)
{
    unsigned char type = command->reqType;
    requestCmdList_->push_back(std::move(command));
    ManagerCmdQueue(type);
}

result CGostraNetBdConnection::SendDownloadRequest(CGostraNetHttpParamBase* param)
{
    if (param == nullptr) {
        return E_FAILURE;
    }
    const CGostraReqAppBase* found = AppOf(*param);
    if (found == nullptr) {
        return E_SUCCESS;  // accepted as a no-op
    }
    const CGostraReqAppBase& app = *found;
    if (!requestCmdList_) {
        return E_SUCCESS;
    }
    auto command = std::make_unique<BDRequestCmdQueue>(BDCOMM_REQTYPE_DOWNLOAD);
    command->appId = app.GetAppId();
    command->orderId = app.GetOrderId();
    command->productId = app.GetProductId();
    command->uri = app.GetAppUri();
    command->fileName = app.GetAppName();
    command->iconUrl = app.GetIconUrl();
    command->iconPath = app.GetIconPath();
    command->riUrl = app.GetRiUrl();
    command->contentSize = GostraSizeToInt32(app.GetContentSize());
    command->installSize = app.GetInstallSize();
    command->loadType = static_cast<unsigned char>(app.GetLoadType());
    command->pkgType = static_cast<unsigned char>(app.GetContentType());
    command->appVersion = app.GetAppVersion();
    // The product enters the table before the command goes, so an answer that outruns the
    // bookkeeping still finds its transaction.
    ControlTransactionID(TRID_TABLE_ADD, app.GetProductId(), param->GetTransactionId());
    Append(std::move(command));
    return E_SUCCESS;
}

result CGostraNetBdConnection::RegisterPendingJobs(CGostraNetHttpParamBase* param)
{
    if (param == nullptr) {
        return E_FAILURE;
    }
    const CGostraReqAppBase* found = AppOf(*param);
    if (found == nullptr) {
        return E_SUCCESS;  // accepted as a no-op
    }
    const CGostraReqAppBase& app = *found;
    ControlTransactionID(TRID_TABLE_ADD, app.GetProductId(), param->GetTransactionId());
    return E_SUCCESS;
}

result CGostraNetBdConnection::CancelRequest(int tId)
{
    if (!requestCmdList_) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (transactionIds_.empty()) {
        GostraLog("[GOSTRA BDCOMM] Wrong cancel request!");
        return E_FAILURE;
    }
    for (const auto& [product, id] : transactionIds_) {
        if (id == tId) {
            GostraLog("[GOSTRA BDCOMM] CancelRequest(tId=%d)\n", tId);
            auto command = std::make_unique<BDRequestCmdQueue>(BDCOMM_REQTYPE_CANCEL_DOWNLOAD);
            command->fileName = String(product);
            Append(std::move(command));
            return E_SUCCESS;
        }
    }
    return E_SUCCESS;
}

result CGostraNetBdConnection::RequestPendingJobs()
{
    if (!requestCmdList_) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    GostraLog("[GOSTRAENG][BDConnection]Request pending jobs");
    Append(std::make_unique<BDRequestCmdQueue>(BDCOMM_REQTYPE_START_QDV));
    return E_SUCCESS;
}

result CGostraNetBdConnection::RequestRegisterRecommendList(int gender, int ageGroup, const String& userId)
{
    if (!requestCmdList_) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    GostraLog("[GOSTRAENG][BDConnection]Request RegisterRecommendList");
    auto command = std::make_unique<BDRequestCmdQueue>(BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO);
    command->gender = gender;
    command->ageGroup = ageGroup;
    command->userId = userId;
    Append(std::move(command));
    return E_SUCCESS;
}

result CGostraNetBdConnection::SendUpgradeRequest(CGostraReqUpgradeBase* upgrade)
{
    if (!communicator_ || upgrade == nullptr) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    communicator_->BDCommUpgradeRequest(upgrade);
    return E_SUCCESS;
}

result CGostraNetBdConnection::ClearPendingJobs()
{
    if (!requestCmdList_) {
        GostraLog("[GostraView] Failed: null");
        return E_FAILURE;
    }
    if (!requestCmdList_->empty()) {
        GostraLog("[GOSTRAENG][BDConnection]clear all pending jobs in BD");
        requestCmdList_->clear();
        requestedCmdCount_ = 0;
    }
    if (!transactionIds_.empty()) {
        GostraLog("[GOSTRAENG][BDConnection]clear all pending jobs TID Table in BD");
        transactionIds_.clear();
    }
    return E_SUCCESS;
}

int CGostraNetBdConnection::GetRequestCountInQueue(unsigned char reqType, bool includeSent) const
{
    if (!requestCmdList_) {
        return 0;
    }
    int count = 0;
    for (const auto& command : *requestCmdList_) {
        if (command->reqType == reqType && (includeSent || !command->sent)) {
            ++count;
        }
    }
    return count;
}

int CGostraNetBdConnection::GetSpecificCmdIdFromCmdList(unsigned char ackType) const
{
    if (!requestCmdList_) {
        return -1;
    }
    int index = 0;
    for (const auto& command : *requestCmdList_) {
        if (command->sent && command->reqType == ackType) {
            return index;
        }
        ++index;
    }
    return -1;
}

int CGostraNetBdConnection::ControlTransactionID(ETrIdTableQueryType query, const String& productId, int tId)
{
    switch (query) {
        case TRID_TABLE_ADD: transactionIds_[productId.GetUnits()] = tId; return -1;
        case TRID_TABLE_REMOVE:
            if (!transactionIds_.empty()) {
                transactionIds_.erase(productId.GetUnits());
            }
            return -1;
        case TRID_TABLE_GET: {
            if (transactionIds_.empty()) {
                GostraLog("[Gostra] Fail to get Trid\n");
                return -1;
            }
            auto it = productId.IsEmpty() ? transactionIds_.end() : transactionIds_.find(productId.GetUnits());
            return it == transactionIds_.end() ? -1 : it->second;
        }
    }
    return -1;
}

result CGostraNetBdConnection::PrepareTransferGostraConfig()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr || !config->transferGostraConfig) {
        return E_FAILURE;
    }
    if (!Kwd::Io::File::IsFileExist(String(kBdSharedFolder))) {
        Kwd::Io::Directory::Create(String(kBdSharedFolder), true);
    }
    // Every app reads the shared folder: the copy goes there without the SNS keys.
    result r = CGostraConfiguration::CopyWithoutSecrets(String(kBdSharedConfigDraft), String(kBdSharedConfigPath));
    if (IsFailed(r)) {
        GostraLog("[GOSTRAENG][NET] Failed to copy GostraConfig.ini reason = %s", GetErrorMessage(r));
        return r;
    }
    GostraLog("[GOSTRAENG][NET] Success to copy GostraConfig.ini reason = %s", GetErrorMessage(r));
    config->SetIsTransferGostraConfig(false, true);
    return E_SUCCESS;
}

void CGostraNetBdConnection::SendCommand(const BDRequestCmdQueue& command)
{
    switch (command.reqType) {
        case BDCOMM_REQTYPE_DOWNLOAD:
            communicator_->BDCommRequestDownload(command.appId, command.orderId, command.productId, command.uri,
                                                 command.fileName, command.iconUrl, command.iconPath, command.riUrl,
                                                 command.contentSize, command.installSize, command.loadType,
                                                 command.pkgType, command.appVersion);
            break;
        case BDCOMM_REQTYPE_CANCEL_DOWNLOAD: communicator_->BDCommCancelDownload(command.fileName); break;
        case BDCOMM_REQTYPE_PAUSE_DOWNLOAD: communicator_->BDCommPauseDownload(command.fileName); break;
        case BDCOMM_REQTYPE_TRANSFER_GOSTRACONFIG: communicator_->BDCommTransferGostraConfig(); break;
        case BDCOMM_REQTYPE_START_QDV: communicator_->BDCommSendStartQdv(); break;
        case BDCOMM_REQTYPE_STOP_QDV: communicator_->BDCommSendStopQdv(); break;
        case BDCOMM_REQTYPE_GET_TEMP_FILE_LIST: communicator_->BDCommGetTempFileList(); break;
        case BDCOMM_REQTYPE_DEL_TEMP_FILE: communicator_->BDCommDelTempFile(command.fileName); break;
        case BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO:
            communicator_->BDCommRegisterRecommendInfo(command.gender, command.ageGroup, command.userId);
            break;
        default: break;
    }
}

void CGostraNetBdConnection::ManagerCmdQueue(unsigned char reqType)
{
    if (!requestCmdList_ || !communicator_ || !checkTimer_) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    GostraLog("[GOSTRA BDCOMM] ManagerCmdQueue() ReqType = [%d], QueuedCount = [%d]\n", reqType,
              static_cast<int>(requestCmdList_->size()));
    if (!alive_) {
        GostraLog("[GOSTRA BDCOMM] VODuvur is NOT alived.\n");
    }
    for (auto it = requestCmdList_->begin(); it != requestCmdList_->end();) {
        BDRequestCmdQueue& command = **it;
        if (command.sent) {
            ++it;
            continue;
        }
        GostraLog("[GOSTRA BDCOMM] request!!! reqType=[%d]", command.reqType);
        command.sent = true;
        SendCommand(command);
        switch (command.reqType) {
            case BDCOMM_REQTYPE_TRANSFER_GOSTRACONFIG:
            case BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO: it = requestCmdList_->erase(it); continue;
            case BDCOMM_REQTYPE_DOWNLOAD:
            case BDCOMM_REQTYPE_CANCEL_DOWNLOAD:
            case BDCOMM_REQTYPE_PAUSE_DOWNLOAD:
            case BDCOMM_REQTYPE_START_QDV:
            case BDCOMM_REQTYPE_GET_TEMP_FILE_LIST:
            case BDCOMM_REQTYPE_DEL_TEMP_FILE: ++requestedCmdCount_; break;
            default: break;
        }
        ++it;
    }
    GostraLog("[GOSTRA BDCOMM] Current total rqueued count = [%d]\n", requestedCmdCount_);
    if (reqType == BDCOMM_REQTYPE_START_QDV) {
        GostraLog("[GOSTRA BDCOMM] Timer Start!!! 1500ms\n");
        checkTimer_->Start(kStartQdvCheckMs);
    } else if (reqType != BDCOMM_REQTYPE_TRANSFER_GOSTRACONFIG && reqType != BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO) {
        GostraLog("[GOSTRA BDCOMM] Timer Start!!! 3000ms\n");
        checkTimer_->Start(kCommandCheckMs);
    }
}

void CGostraNetBdConnection::OnTimerExpired(Kwd::Base::Runtime::Timer&)
{
    if (!requestCmdList_) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    GostraLog("[GOSTRA BDCOMM] Timer Expired!!!!!!!");
    GostraLog("[GOSTRA BDCOMM] __requestCmdList Count=[%d], __requestedCmdCount=[%d]",
              static_cast<int>(requestCmdList_->size()), requestedCmdCount_);
    alive_ = 0;
    // Downloads the agent never took fail now, or their forms would wait for ever.
    std::list<std::unique_ptr<BDRequestCmdQueue>> dropped;
    dropped.swap(*requestCmdList_);
    requestedCmdCount_ = 0;
    for (const auto& command : dropped) {
        if (command->reqType == BDCOMM_REQTYPE_DOWNLOAD && command->sent) {
            FinishProduct(command->productId, EGOSTRA_HTTP_STATUS_SEND_FAILED);
        }
    }
    result r = CGostraUtil::StartVODuvur();
    if (IsFailed(r)) {
        GostraLog("[GOSTRAENG][NET]Last error = %s", GetErrorMessage(r));
    }
    if (secondChance_) {
        alive_ = 1;
    } else {
        secondChance_ = 1;
    }
}

void CGostraNetBdConnection::MarkAlive()
{
    if (!alive_) {
        alive_ = 1;
    }
}

bool CGostraNetBdConnection::HeardFromAgent()
{
    MarkAlive();
    if (!observer_) {
        GostraLog("[GostraView] Failed: null");
        return false;
    }
    return true;
}

void CGostraNetBdConnection::FinishProduct(const String& productId, EGostraHttpStatus status)
{
    int tId = ControlTransactionID(TRID_TABLE_GET, productId, 0);
    ControlTransactionID(TRID_TABLE_REMOVE, productId, 0);
    if (tId != -1 && observer_) {
        observer_->GostraBdTransactionCompleted(status, tId);
    }
}

void CGostraNetBdConnection::OnBDCommNotifyCallbackDownloadProgress(unsigned char reportType, String productId,
                                                                    long size)
{
    if (!HeardFromAgent()) {
        return;
    }
    if (reportType == EGOSTRA_PROGRESS_UPGRADE || ControlTransactionID(TRID_TABLE_GET, productId, 0) != -1) {
        observer_->GostraBdTransactionProgress(static_cast<EGostraProgressType>(reportType), static_cast<int>(size),
                                               productId);
    }
}

void CGostraNetBdConnection::OnBDCommRespCallbackDownload(unsigned char outcome, String productId, String filePath)
{
    if (!HeardFromAgent()) {
        return;
    }
    GostraLog("[GOSTRA BDCOMM] ======== DOWNLOAD COMPLETED ========\n");
    GostraLog("[GOSTRA BDCOMM] Result = %ls\n", outcome == 0 ? L"SUCCESS" : L"FAIL");
    GostraLog("[GOSTRA BDCOMM] productID = %ls\n", productId.GetPointer());
    GostraLog("[GOSTRA BDCOMM] filePath = %ls\n", filePath.GetPointer());
    FinishProduct(productId, BdAgentStatus(outcome));
}

void CGostraNetBdConnection::OnBDCommRespCallbackInstall(unsigned char outcome, String productId, String appId)
{
    if (!HeardFromAgent()) {
        return;
    }
    GostraLog("[GOSTRA BDCOMM] ======== INSTALL COMPLETED ========\n");
    GostraLog("[GOSTRA BDCOMM] Result = %d\n", outcome);
    GostraLog("[GOSTRA BDCOMM] productID = %ls\n", productId.GetPointer());
    GostraLog("[GOSTRA BDCOMM] AppID = %ls\n", appId.GetPointer());
    // A failed install is a failure, whatever came before it.
    FinishProduct(productId, BdAgentStatus(outcome));
}

void CGostraNetBdConnection::OnBDCommRespCallbackCancel(unsigned char outcome, String productId, long downloadedSize)
{
    if (!HeardFromAgent()) {
        return;
    }
    GostraLog("[GOSTRA BDCOMM] ======== CANCEL COMPLETED ========\n");
    GostraLog("[GOSTRA BDCOMM] Cancel = %ls\n", outcome == 0 ? L"SUCCESS" : L"FAIL");
    GostraLog("[GOSTRA BDCOMM] productID = %ls\n", productId.GetPointer());
    GostraLog("[GOSTRA BDCOMM] downloadSize = %d\n", static_cast<int>(downloadedSize));
    FinishProduct(productId, BdAgentStatus(outcome));
}

void CGostraNetBdConnection::OnBDCommRespCallbackStartQdv(BDCommJobList* pendingJobs)
{
    if (!HeardFromAgent()) {
        return;
    }
    if (pendingJobs == nullptr) {
        GostraLog("[GOSTRAENG][BDConnection]Abnormal pending list arrived.");
        return;
    }
    observer_->GostraBdReportPendingJobs(pendingJobs);
}

void CGostraNetBdConnection::OnBDCommRespCallbackGetTempFileList(
    std::vector<std::unique_ptr<BDRespGetTempFileList>>* files)
{
    MarkAlive();
    if (files == nullptr) {
        return;
    }
    GostraLog("\t\tReceive Temp File List...count = (%d)\n", static_cast<int>(files->size()));
    for (const auto& file : *files) {
        GostraLog("[GOSTRA BDCOMM] FileName = %ls\n", file->GetFileName().GetPointer());
        GostraLog("[GOSTRA BDCOMM] FileSize = %d\n", static_cast<int>(file->size));
    }
    files->clear();
}

void CGostraNetBdConnection::OnBDCommRespCallbackDeleteTempFile(unsigned char outcome, String fileName)
{
    MarkAlive();
    GostraLog("[GOSTRA BDCOMM] ======== DELETE TEMP FILE ========\n");
    GostraLog("[GOSTRA BDCOMM] Delete = %ls\n", outcome == 0 ? L"SUCCESS" : L"FAIL");
    GostraLog("[GOSTRA BDCOMM] FileName = %ls\n", fileName.GetPointer());
}

void CGostraNetBdConnection::OnBDCommAckCallback(unsigned char ackType, unsigned char)
{
    MarkAlive();
    if (!requestCmdList_) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    if (ackType == kSecondChanceAck) {
        secondChance_ = 1;
    }
    int index = GetSpecificCmdIdFromCmdList(ackType);
    if (index < 0) {
        GostraLog("[GOSTRA BDCOMM] Invalid ACK\n");
        return;
    }
    auto it = requestCmdList_->begin();
    std::advance(it, index);
    requestCmdList_->erase(it);
    if (requestedCmdCount_ > 0 && --requestedCmdCount_ == 0 && checkTimer_) {
        checkTimer_->Cancel();
        GostraLog("CLIENT Request!! ---[%d]--->  SERVER send ACK!!!\n", ackType);
    }
}

void CGostraNetBdConnection::OnBDCommBdAwakeCallback()
{
    GostraLog("[GOSTRAENG][NET]BD Awake!!");
    if (!requestCmdList_) {
        GostraLog("[GostraView] Failed: null");
        return;
    }
    if (alive_) {
        GostraLog("[GOSTRAENG][NET]VODuvur is aleady alived");
        return;
    }
    alive_ = 1;
    Append(std::make_unique<BDRequestCmdQueue>(BDCOMM_REQTYPE_START_QDV));
    if (IsFailed(PrepareTransferGostraConfig())) {
        GostraLog("[GOSTRAENG][NET] Fail to prepare to Transfer GostraConfig.ini");
        return;
    }
    Append(std::make_unique<BDRequestCmdQueue>(BDCOMM_REQTYPE_TRANSFER_GOSTRACONFIG));
}
