#include "engine/gostra_eng_interface.h"

#include <algorithm>

#include "engine/gostra_each_listed.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "kwd/io/file.h"

using Kwd::Base::String;

namespace {

constexpr int kRedirectedContentBytes = 10240;

int DebugMode()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    return config ? config->debugMode : 0;
}

EGostraLocalErrorCode LocalErrorOf(EGostraHttpStatus status)
{
    switch (status) {
        case EGOSTRA_HTTP_STATUS_OK: return EGOSTRA_LOCAL_ERR_UNRESOLVED;
        case EGOSTRA_HTTP_STATUS_SEND_FAILED: return EGOSTRA_LOCAL_ERR_SEND_FAILED;
        case EGOSTRA_HTTP_STATUS_ABORTED: return EGOSTRA_LOCAL_ERR_ABORTED;
        case EGOSTRA_HTTP_STATUS_REDIRECTED: return EGOSTRA_LOCAL_ERR_REDIRECTED;
        default: return EGOSTRA_LOCAL_ERR_UNKNOWN_STATUS;
    }
}

String RequestPath(int tId)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    String path = config ? config->GetDocFolder() : String();
    if (!path.EndsWith(String(L"/"))) {
        path.Append(L"/");
    }
    path.Append(L"request_");
    path.Append(tId);
    path.Append(L".xml");
    return path;
}

// The first bytes of a file, at most `limit`, exactly as read; empty without the file.
std::string ReadHead(const String& path, int limit)
{
    Kwd::Io::File file;
    if (IsFailed(file.Construct(path, String(L"r")))) {
        return std::string();
    }
    std::string bytes(static_cast<std::size_t>(limit), '\0');
    int read = file.Read(bytes.data(), limit);
    bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    return bytes;
}

}  // namespace

CGostraEngInterface::CGostraEngInterface()
    : httpConnection_(std::make_unique<CGostraNetHttpConnection>(this)),
      bdConnection_(std::make_unique<CGostraNetBdConnection>(this)),
      encoder_(std::make_unique<CGostraXmlRequestEncoder>())
{}

CGostraEngInterface::~CGostraEngInterface()
{
    if (CGostraUtil* util = CGostraUtil::GetExisting()) {
        util->UnSubscribeEventObserver(this);
    }
    // What this facade sent and will not hear any more: the dispatcher drops the lists
    // themselves, their contents were this facade's to delete.
    for (const Kwd::Base::Collection::IList* args : sentEvents_) {
        const_cast<Kwd::Base::Collection::IList*>(args)->RemoveAll(true);
    }
    encoder_.reset();
    httpConnection_.reset();
    bdConnection_.reset();
    callbacks_.clear();
    requests_.clear();
}

result CGostraEngInterface::Construct()
{
    CGostraUtil* util = CGostraUtil::GetInstance();
    if (util == nullptr) {
        GostraLog("[Gostra][EngInterface]Fail to getting Util");
        return E_FAILURE;
    }
    result r = util->EstabilishGostraEnvironment();
    if (!IsFailed(r)) {
        callbacks_.reserve(kMaxCallbacks);
        r = httpConnection_->Construct();
    }
    if (!IsFailed(r)) {
        r = bdConnection_->Construct();
    }
    if (IsFailed(r)) {
        GostraLog("[GostraEng]Result failed!");
        return r;
    }
    util->SubscribeEventObserver(this);
    return E_SUCCESS;
}

result CGostraEngInterface::SendRequest(EGostraInterfaceType type, CGostraReqBase* request)
{
    if (type > EGOSTRA_INTERFACE_ERROR || request == nullptr) {
        return E_FAILURE;
    }
    GostraLog("[GOSTRAENG][Interface]UI requested type = 0x%x, tId = 0x%x", static_cast<unsigned>(type),
              static_cast<unsigned>(request->GetTransactionId()));
    switch (type) {
        case EGOSTRA_INTERFACE_SPEC: return HandleRequest(static_cast<CGostraReqSpecBase*>(request));
        case EGOSTRA_INTERFACE_IMG: return HandleRequest(static_cast<CGostraReqImgBase*>(request));
        case EGOSTRA_INTERFACE_APP: return HandleRequest(static_cast<CGostraReqAppBase*>(request));
        case EGOSTRA_INTERFACE_UPGRADE: return HandleRequest(static_cast<CGostraReqUpgradeBase*>(request));
        default: return E_FAILURE;
    }
}

bool CGostraEngInterface::HasDocumentRequests() const
{
    for (const auto& [tId, param] : requests_) {
        if (param->GetRequestType() == EGOSTRANET_HTTP_REQ_DOC) {
            return true;
        }
    }
    return false;
}

result CGostraEngInterface::HandleRequest(CGostraReqSpecBase* spec)
{
    int tId = spec->GetTransactionId();
    String path = RequestPath(tId);
    GostraLog("[GOSTRAENG][Interface]Spec request >> tId = 0x%x, fId = 0x%x", static_cast<unsigned>(tId),
              static_cast<unsigned>(spec->GetFunctionId()));
    std::unique_ptr<CGostraNetHttpParamDoc> param;
    bool secret = spec->HoldsSecrets();
    if (secret) {
        // Passwords, card and identity numbers never touch a file, whatever the debug mode.
        param = std::make_unique<CGostraNetHttpParamDoc>(tId, CGostraXmlRequestEncoder::MakeXmlText(*spec, tId));
    } else {
        result written = encoder_->MakeXmlDocument(path, *spec);
        if (IsFailed(written)) {
            // A request without its document would go out empty: it is refused here.
            GostraLog("[GostraEng]Result failed!");
            Kwd::Io::File::Remove(path);
            return written;
        }
        param = std::make_unique<CGostraNetHttpParamDoc>(tId, path);
    }
    param->SetLogText(CGostraXmlRequestEncoder::MakeXmlText(*spec, tId, true));
    param->SetPrivateAnswer(secret || GostraIsPrivateFunction(spec->GetFunctionId()));
    param->noRetry = spec->sendOnce ? 1 : 0;
    if (spec->secureConnection) {
        GostraLog("[GOSTRAENG][Interface]Replace secure connection >> tId = 0x%x, fId = 0x%x",
                  static_cast<unsigned>(tId), static_cast<unsigned>(spec->GetFunctionId()));
        param->SetSecureConnection(true);
    }
    result r = httpConnection_->SendRequest(*param);
    if (IsFailed(r)) {
        GostraLog("[GostraEng]Result failed!");
        return r;
    }
    if (requests_.count(tId) != 0) {
        GostraLog("[GostraEng]WARNING!! tId = 0x%x aleady inserted. Remove it", static_cast<unsigned>(tId));
    }
    requests_[tId] = std::move(param);
    if (!secret && DebugMode() <= 0 && Kwd::Io::File::IsFileExist(path)) {
        r = Kwd::Io::File::Remove(path);
        if (IsFailed(r)) {
            GostraLog("[GostraEng]Result failed!");
            return r;
        }
    }
    return E_SUCCESS;
}

result CGostraEngInterface::HandleRequest(CGostraReqImgBase* request)
{
    int tId = request->GetTransactionId();
    String url = request->GetImgUrl();
    auto param = std::make_unique<CGostraNetHttpParamImg>(tId, url);
    param->SetMaxBytes(request->GetMaxBytes());
    if (!url.IsEmpty()) {
        GostraLog("[GOSTRAENG][Interface]Img request >> tId = 0x%x, url = %ls", static_cast<unsigned>(tId),
                  url.GetPointer());
    }
    result r = httpConnection_->SendRequest(*param);
    if (IsFailed(r)) {
        GostraLog("[GostraEng]Result failed!");
        return r;
    }
    requests_[tId] = std::move(param);
    return E_SUCCESS;
}

result CGostraEngInterface::HandleRequest(CGostraReqAppBase* request)
{
    auto param = std::make_unique<CGostraNetHttpParamApp>(*request);
    result r = bdConnection_->SendDownloadRequest(param.get());
    if (IsFailed(r)) {
        GostraLog("[GostraEng]Result failed!");
        return r;
    }
    requests_[request->GetTransactionId()] = std::move(param);
    GostraLog("[ZIROZUVIDIR][PERFORMANCE]QDV Send App-Download Reuquest to BD Agent");
    return E_SUCCESS;
}

result CGostraEngInterface::HandleRequest(CGostraReqUpgradeBase* request)
{
    bdConnection_->SendUpgradeRequest(request);
    return E_SUCCESS;
}

result CGostraEngInterface::RequestBdPendingJobs()
{
    return bdConnection_ ? bdConnection_->RequestPendingJobs() : E_SUCCESS;
}

void CGostraEngInterface::RequestBdRegisterRecommendInfo(int gender, int ageGroup, const String& userId)
{
    GostraLog("[GOSTRAENG][Interface]Register recommend info gender = %d, ageGroup = %d, userId = %s", gender, ageGroup,
              userId.ToUtf8().c_str());
    if (bdConnection_) {
        bdConnection_->RequestRegisterRecommendList(gender, ageGroup, userId);
    }
}

result CGostraEngInterface::CancelRequest(int tId)
{
    GostraLog("[GOSTRAENG][Interface] Cancen request tID = 0x%x", static_cast<unsigned>(tId));
    auto it = requests_.find(tId);
    if (it == requests_.end()) {
        GostraLog("[GOSTRAENG][Interface]No available request to cancel");
        return E_FAILURE;
    }
    if (it->second->GetRequestType() == EGOSTRANET_HTTP_REQ_APP) {
        // The agent's answer ends the transaction.
        GostraLog("[GOSTRA BDCOMM] Cancel() EGOSTRANET_HTTP_REQ_APP");
        return bdConnection_->CancelRequest(tId);
    }
    GostraLog("[GOSTRA BDCOMM] Cancel() Not EGOSTRANET_HTTP_REQ_APP");
    result r = httpConnection_->CancelRequest(*it->second);
    if (IsFailed(r)) {
        GostraLog("[GOSTRAENG]Cancel request Failed! tId = 0x%x", static_cast<unsigned>(tId));
        return r;
    }
    requests_.erase(it);
    return E_SUCCESS;
}

void CGostraEngInterface::EnableSingleTransactionMode(bool enable)
{
    httpConnection_->EnableSingleTransactionMode(enable);
}

result CGostraEngInterface::AppendInterfaceCb(IGostraEngInterfaceCb* callback)
{
    if (std::find(callbacks_.begin(), callbacks_.end(), callback) != callbacks_.end()) {
        GostraLog("[GOSTRAENG][Interface]Callback aleady appended!!");
        return E_FAILURE;
    }
    if (callbacks_.size() >= kMaxCallbacks) {
        GostraLog("[GOSTRAENG][Interface]Maximum callback count reached!");
        return E_FAILURE;
    }
    callbacks_.push_back(callback);
    return E_SUCCESS;
}

result CGostraEngInterface::ReleaseInterfaceCb(IGostraEngInterfaceCb* callback)
{
    if (callbacks_.empty()) {
        GostraLog("[GOSTRAENG][Interface]No registered Cb.");
        return E_FAILURE;
    }
    auto it = std::find(callbacks_.begin(), callbacks_.end(), callback);
    if (it == callbacks_.end()) {
        GostraLog("[GOSTRAENG][Interface]InterfaceCb release failed!");
        return E_FAILURE;
    }
    callbacks_.erase(it);
    return E_SUCCESS;
}

void CGostraEngInterface::SubscribeTransactionProgress(IGostraEngInterfaceProgressObserver* observer)
{
    if (progressObserver_ != nullptr) {
        GostraLog("[GOSTRAENG]Observer 0x%p has aleady subscribed!!", static_cast<void*>(observer));
        return;
    }
    progressObserver_ = observer;
}

void CGostraEngInterface::RemoveTransactionProgress(IGostraEngInterfaceProgressObserver*)
{
    progressObserver_ = nullptr;
}

void CGostraEngInterface::GostraTransactionProgress(EGostraProgressType type, int value, String& productId)
{
    if (progressObserver_) {
        progressObserver_->ReportAppDownloadProgress(type, productId, value);
    }
}

void CGostraEngInterface::GostraBdTransactionProgress(EGostraProgressType type, int value, String& productId)
{
    GostraTransactionProgress(type, value, productId);
}

void CGostraEngInterface::GostraBdTransactionCompleted(EGostraHttpStatus status, int tId)
{
    if (requests_.empty()) {
        return;
    }
    GostraLog("[GOSTRAENG][Interface]HTTP Request completed tId = 0x%x, httpStatus = 0x%x", static_cast<unsigned>(tId),
              static_cast<unsigned>(status));
    auto it = requests_.find(tId);
    CGostraNetHttpParamBase* param = it == requests_.end() ? nullptr : it->second.get();
    if (status == EGOSTRA_HTTP_STATUS_OK && param != nullptr) {
        if (param->GetRequestType() == EGOSTRANET_HTTP_REQ_APP) {
            CompleteApp(static_cast<CGostraNetHttpParamApp*>(param));
        } else {
            GostraLog("[GOSTRAENG][Interface]BD receive unresolved Transaction tId = 0x%x", static_cast<unsigned>(tId));
        }
    } else {
        CompleteError(status, tId);
    }
    requests_.erase(tId);
}

void CGostraEngInterface::GostraBdReportPendingJobs(BDCommJobList* jobs)
{
    if (jobs == nullptr) {
        GostraLog("[GOSTRAENG][Interface]Unexpected pending list");
        return;
    }
    auto* list = new Kwd::Base::Collection::ArrayList();
    list->Construct(256);
    if (jobs->empty()) {
        GostraLog("[GOSTRAENG][Interface]No pending jobs report empty list.");
        SendUserEvent(GOSTRA_EVENT_PENDING_JOBS, list);
        return;
    }
    for (auto it = requests_.begin(); it != requests_.end();) {
        it = it->second->GetRequestType() == EGOSTRANET_HTTP_REQ_APP ? requests_.erase(it) : std::next(it);
    }
    bdConnection_->ClearPendingJobs();
    CGostraUtil* util = CGostraUtil::GetExisting();
    for (const auto& job : *jobs) {
        auto* copy = new CGostraReqAppBase(*job);
        copy->SetTransactionId(util ? util->GenerateUniqueTransactionId() : 0);
        list->Add(*copy);
        GostraLog("[GOSTRAENG][Interface]Register pending jobs in Engine tId = 0x%x",
                  static_cast<unsigned>(copy->GetTransactionId()));
        auto param = std::make_unique<CGostraNetHttpParamApp>(*copy);
        bdConnection_->RegisterPendingJobs(param.get());
        requests_[copy->GetTransactionId()] = std::move(param);
    }
    SendUserEvent(GOSTRA_EVENT_PENDING_JOBS, list);
}

void CGostraEngInterface::GostraTransactionCompleted(EGostraHttpStatus status, int tId)
{
    if (requests_.empty()) {
        GostraLog("[GOSTRA][INTERFACE]Request map empty, but It complete tId[0x%x]", static_cast<unsigned>(tId));
        return;
    }
    GostraLog("[GOSTRAENG][Interface]HTTP Request completed tId = 0x%x, httpStatus = 0x%x", static_cast<unsigned>(tId),
              static_cast<unsigned>(status));
    auto it = requests_.find(tId);
    if (it == requests_.end()) {
        GostraLog("[GOSTRA][INTERFACE]KI_NULL param in param Map.");
        return;
    }
    CGostraNetHttpParamBase* param = it->second.get();
    bool document = param->GetRequestType() == EGOSTRANET_HTTP_REQ_DOC;
    auto* doc = document ? static_cast<CGostraNetHttpParamDoc*>(param) : nullptr;
    switch (status) {
        case EGOSTRA_HTTP_STATUS_OK:
            if (document) {
                CompleteSpec(doc);
            } else if (param->GetRequestType() == EGOSTRANET_HTTP_REQ_IMG) {
                CompleteImg(static_cast<CGostraNetHttpParamImg*>(param));
            }
            break;
        case EGOSTRA_HTTP_STATUS_ABORTED:
            if (document && RetryDocument(*doc, tId)) {
                return;  // the entry stays for the second attempt
            }
            CompleteError(status, tId);
            break;
        case EGOSTRA_HTTP_STATUS_REDIRECTED:
            if (document) {
                CompleteRedirected(*doc, tId);
            }
            break;
        default: CompleteError(status, tId); break;
    }
    requests_.erase(tId);
}

bool CGostraEngInterface::RetryDocument(CGostraNetHttpParamDoc& parameter, int tId)
{
    if (parameter.retryCount != 0 || parameter.noRetry != 0) {
        return false;
    }
    GostraLog("[GOSTRAENG][NET]DOC param retry tId = 0x%x, count = %d", static_cast<unsigned>(tId),
              parameter.retryCount);
    parameter.retryCount = 1;
    if (IsFailed(httpConnection_->SendRequest(parameter))) {
        GostraLog("[GOSTRAENG][NET]Retry send DOC Failed tId = 0x%x", static_cast<unsigned>(tId));
        return false;
    }
    return true;
}

void CGostraEngInterface::CompleteRedirected(CGostraNetHttpParamDoc& parameter, int tId)
{
    std::string head;
    if (Kwd::Io::File::IsFileExist(parameter.GetRespPath())) {
        head = ReadHead(parameter.GetRespPath(), kRedirectedContentBytes);
    }
    String text(head.c_str());
    CompleteError(EGOSTRA_HTTP_STATUS_REDIRECTED, tId, &text);
}

void CGostraEngInterface::CompleteSpec(CGostraNetHttpParamDoc* parameter)
{
    if (parameter == nullptr) {
        GostraLog("[GOSTRAENG] pParam null");
        return;
    }
    int tId = parameter->GetTransactionId();
    String respPath = parameter->GetRespPath();
    CGostraXmlParser parser;
    parser.Construct();
    CGostraRespBase* response = parser.StartParseN(respPath);
    bool keepFile = DebugMode() >= 1 && !parameter->IsPrivateAnswer();
    if (response == nullptr) {
        Complete(EGOSTRA_INTERFACE_ERROR, new CGostraRespErrorBase(EGOSTRA_LOCAL_ERR_DECODE_FAILED, tId));
        if (parameter->IsPrivateAnswer()) {
            Kwd::Io::File::Remove(respPath);
        }
        return;
    }
    GostraLog("[GOSTRAENG][Interface]Spec completed >> tId = 0x%x, fId = 0x%x", static_cast<unsigned>(tId),
              static_cast<unsigned>(response->GetFunctionId()));
    if (response->GetTransactionId() != tId) {
        // The file answers the request that went out on this transaction, whatever id (or
        // none) the server wrote into it: callbacks pick their answers by this id.
        GostraLog("[GOSTRAENG][Interface]Answer named tId = 0x%x, kept as 0x%x",
                  static_cast<unsigned>(response->GetTransactionId()), static_cast<unsigned>(tId));
        response->SetTransactionId(tId);
    }
    bool logBody = DebugMode() >= 2 && keepFile;
    std::string body = logBody ? ReadHead(respPath, static_cast<int>(GostraXmlLimits::kMaxDocumentBytes)) : "";
    Complete(EGOSTRA_INTERFACE_SPEC, response);
    if (!Kwd::Io::File::IsFileExist(respPath)) {
        return;
    }
    if (!keepFile && IsFailed(Kwd::Io::File::Remove(respPath))) {
        GostraLog("[GOSTRAENG][Common]After complete spec, file remove failed reason = %s", "I don't know.");
    }
    if (logBody) {
        CGostraUtil::GetExisting()->DbgPrintMultiLineByteText(body.c_str());
    }
}

void CGostraEngInterface::CompleteImg(CGostraNetHttpParamImg* parameter)
{
    String path = parameter->GetRespPath();
    if (!path.IsEmpty()) {
        GostraLog("[GOSTRAENG][Interface]Img completed >> tId = 0x%x, path = %ls",
                  static_cast<unsigned>(parameter->GetTransactionId()), path.GetPointer());
    }
    Complete(EGOSTRA_INTERFACE_IMG, new CGostraRespImgBase(path, parameter->GetTransactionId()));
}

void CGostraEngInterface::CompleteApp(CGostraNetHttpParamApp* parameter)
{
    String path = parameter->GetRespPath();
    if (!path.IsEmpty()) {
        GostraLog("[GOSTRAENG][Interface]App completed >> tId = 0x%x, path = %ls",
                  static_cast<unsigned>(parameter->GetTransactionId()), path.GetPointer());
    }
    Complete(EGOSTRA_INTERFACE_APP, new CGostraRespAppBase(path, parameter->GetAppId(), parameter->GetTransactionId()));
}

void CGostraEngInterface::CompleteError(EGostraHttpStatus status, int tId, const String* argument)
{
    GostraLog("[GOSTRAENG][Interface]Complete Error tId = 0x%x, httpStatus = 0x%x", static_cast<unsigned>(tId),
              static_cast<unsigned>(status));
    auto* error = new CGostraRespErrorBase(LocalErrorOf(status), tId);
    if (argument != nullptr && !argument->IsEmpty()) {
        GostraLog("[GOSTRAENG][Interface]error argument detected arg = [%ls]", argument->GetPointer());
        error->SetErrContent(*argument);
    }
    Complete(EGOSTRA_INTERFACE_ERROR, error);
}

void CGostraEngInterface::Complete(EGostraInterfaceType type, CGostraRespBase* response)
{
    auto* args = new Kwd::Base::Collection::ArrayList();
    args->Construct(10);
    args->Add(*new Kwd::Base::Integer(type));
    args->Add(*response);
    SendUserEvent(GOSTRA_EVENT_REQUEST_COMPLETE, args);
}

result CGostraEngInterface::SendUserEvent(RequestId id, Kwd::Base::Collection::IList* args)
{
    CGostraUtil* util = CGostraUtil::GetExisting();
    sentEvents_.insert(args);
    result r = util ? util->SendUserEvent(id, args) : E_FAILURE;
    if (IsFailed(r)) {
        sentEvents_.erase(args);
        GostraLog("[GOSTRAENG][Interface]Send event failed id = 0x%x", static_cast<unsigned>(id));
        args->RemoveAll(true);  // nobody will receive them
        delete args;
    }
    return r;
}

void CGostraEngInterface::HandleUserEvent(RequestId id, Kwd::Base::Collection::IList* args)
{
    if (args == nullptr) {
        GostraLog("[Interface]Args should be available reqId = 0x%x", static_cast<unsigned>(id));
        return;
    }
    if (sentEvents_.erase(args) == 0) {
        return;
    }
    if (id == GOSTRA_EVENT_REQUEST_COMPLETE) {
        DeliverCompletion(*args);
    } else if (id == GOSTRA_EVENT_PENDING_JOBS) {
        DeliverPendingJobs(*args);
    }
}

void CGostraEngInterface::DeliverPendingJobs(Kwd::Base::Collection::IList& args)
{
    GostraLog("[GostraEng][Interface]Registered Cb count = 0x%x", static_cast<unsigned>(callbacks_.size()));
    auto& jobs = static_cast<Kwd::Base::Collection::ArrayList&>(args);
    GostraForEachListed(callbacks_, [&](IGostraEngInterfaceCb* callback) {
        if (callback == nullptr) {
            GostraLog("[GostraEng][Interface]Wrong callback pointer in object");
            return;
        }
        callback->ReportPendingJobs(&jobs);
    });
    // Every callback has copied what it keeps: the jobs end with the report.
    jobs.RemoveAll(true);
}

void CGostraEngInterface::DeliverCompletion(Kwd::Base::Collection::IList& args)
{
    if (args.GetCount() < 2) {
        return;
    }
    std::unique_ptr<Kwd::Base::Integer> kind(static_cast<Kwd::Base::Integer*>(args.GetAt(0)));
    std::unique_ptr<CGostraRespBase> response(static_cast<CGostraRespBase*>(args.GetAt(1)));
    if (!kind || !response) {
        GostraLog("[GostraEng]CGostraEngInterface::HandleUserEvent Failed!!");
        return;
    }
    auto type = static_cast<EGostraInterfaceType>(static_cast<unsigned char>(kind->ToValue()));
    GostraLog("[GostraEng][Interface]Registered Cb count = 0x%x", static_cast<unsigned>(callbacks_.size()));
    // A callback may release itself or another while it hears.
    GostraForEachListed(callbacks_, [&](IGostraEngInterfaceCb* callback) {
        if (callback == nullptr) {
            GostraLog("[GostraEng][Interface]Wrong callback pointer in object");
            return;
        }
        GostraLog("[GostraEng][Interface]Request Completed! tId = 0x%x",
                  static_cast<unsigned>(response->GetTransactionId()));
        callback->RequestComplete(type, response.get());
    });
}
