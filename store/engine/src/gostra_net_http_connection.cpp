#include "engine/gostra_net_http_connection.h"

#include "engine/gostra_http_field.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"

using Kwd::Base::String;
using Kwd::Net::Http::HttpSession;
using Kwd::Net::Http::HttpTransaction;

namespace {

bool IsRedirection(int status) { return status == 301 || status == 302; }
bool IsSuccess(int status) { return status >= 200 && status < 300; }

}  // namespace

CGostraNetHttpConnection::CGostraNetHttpConnection(IGostraNetHttpConnectionObserver* observer)
    : observer_(observer),
      cache_(std::make_unique<CGostraNetCache>()),
      thread_(std::make_unique<CGostraNetThread>(this)),
      wifiMgr_(std::make_unique<CGostraNetWifiMgr>(this))
{}

CGostraNetHttpConnection::~CGostraNetHttpConnection()
{
    cache_.reset();
    wifiMgr_.reset();
    if (CGostraUtil* util = CGostraUtil::GetExisting()) {
        util->UnSubscribeEventObserver(this);
    }
    if (thread_) {
        thread_->PendingKillIt();
        thread_->Join();
        thread_.reset();
    }
    for (auto& [transaction, open] : open_) {
        if (open->file) {
            open->file->Flush();
            open->file.reset();
            Kwd::Io::File::Remove(open->tempPath);
            GostraLog("[NetConnection]Make clean cached file - %ls", open->tempPath.GetPointer());
        }
    }
    open_.clear();
}

result CGostraNetHttpConnection::Construct()
{
    result r = Initialize();
    if (IsFailed(r)) {
        GostraLog("[NET]Fail to initialization of NetConnection reasion = %s", GetErrorMessage(r));
        return r;
    }
    r = wifiMgr_->Construct();
    if (IsFailed(r)) {
        GostraLog("[NET]Fail to initialization of WiFiMgr reasion = %s", GetErrorMessage(r));
        return r;
    }
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        config->SetNetConnectionType(wifiMgr_->IsActivated() ? 0 : 1);
    }
    return E_SUCCESS;
}

result CGostraNetHttpConnection::Initialize()
{
    result r = thread_->Construct(String(L"GostraNet"), Kwd::Base::Runtime::THREAD_TYPE_WORKER, 65536,
                                  Kwd::Base::Runtime::THREAD_PRIORITY_MID);
    if (IsFailed(r)) {
        GostraLog("[GOSTRAENG][NET]Thread construction failed! reason = %s", GetErrorMessage(r));
        thread_.reset();
        return r;
    }
    r = cache_->Construct();
    if (IsFailed(r)) {
        GostraLog("[GOSTRAENG][NET]Cache construction failed! reason = %s", GetErrorMessage(r));
        cache_.reset();
        return r;
    }
    if (CGostraUtil* util = CGostraUtil::GetExisting()) {
        util->SubscribeEventObserver(this);
    }
    r = thread_->Start();
    if (IsFailed(r)) {
        GostraLog("[GOSTRAENG][NET]Thread start failed! reason = %s", GetErrorMessage(r));
    }
    return r;
}

result CGostraNetHttpConnection::SendRequest(const CGostraNetHttpParamBase& parameter)
{
    if (CGostraNetHttpParamBase* copy = GostraCopyParam(parameter)) {
        thread_->PushRequest(copy);
    }
    return E_SUCCESS;
}

void CGostraNetHttpConnection::Report(EGostraHttpStatus status, int tId)
{
    if (observer_) {
        observer_->GostraTransactionCompleted(status, tId);
    }
}

void CGostraNetHttpConnection::HandleUserEvent(RequestId id, Kwd::Base::Collection::IList* args)
{
    if (id != GOSTRA_EVENT_NET_REQUEST) {
        return;
    }
    GostraLog("[Connection]Event Received 0x%x", static_cast<unsigned>(id));
    // Another facade's connection hears its own worker's hand-overs too: only this one's
    // are taken (and deleted) here.
    if (args == nullptr || args->GetCount() < 2 || args->GetAt(1) != thread_.get()) {
        return;
    }
    thread_->HandOverTaken(args);
    std::unique_ptr<CGostraNetHttpParamBase> param(static_cast<CGostraNetHttpParamBase*>(args->GetAt(0)));
    if (!param) {
        return;
    }
    int tId = param->GetTransactionId();
    if (param->GetRequestType() == EGOSTRANET_HTTP_REQ_IMG && cache_ && cache_->CheckCache(param->GetRespPath())) {
        thread_->DecreaseTransactionCount();
        Report(EGOSTRA_HTTP_STATUS_OK, tId);
        return;
    }
    if (IsFailed(SendHttpRequest(std::move(param)))) {
        GostraLog("[NET]Fail to HTTP request");
        thread_->DecreaseTransactionCount();
        Report(EGOSTRA_HTTP_STATUS_SEND_FAILED, tId);
    }
}

result CGostraNetHttpConnection::SendHttpRequest(std::unique_ptr<CGostraNetHttpParamBase> parameter)
{
    GostraLog("[GostraEng]+ %s", "SendHttpRequest");
    auto open = std::make_unique<Open>();
    open->session = std::make_unique<HttpSession>();
    if (IsFailed(open->session->Construct(Kwd::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr,
                                          parameter->GetServerUrl(), parameter->GetHttpHeader(),
                                          Kwd::Net::Http::NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC))) {
        GostraLog("[NET]Session construct Failed.");
        return E_FAILURE;
    }
    open->transaction.reset(open->session->OpenTransactionN());
    if (!open->transaction) {
        GostraLog("[NET]Transaction creation failed");
        return E_FAILURE;
    }
    HttpTransaction& transaction = *open->transaction;
    if (IsFailed(transaction.AddHttpTransactionListener(*this))) {
        GostraLog("[NET]Transaction listener initiation failed");
        return E_FAILURE;
    }
    Kwd::Net::Http::HttpRequest* request = transaction.GetRequest();
    if (request == nullptr) {
        GostraLog("[NET]HTTP Request failed");
        return E_FAILURE;
    }
    if (Kwd::Base::ByteBuffer* body = parameter->GetHttpBody()) {
        if (IsFailed(request->WriteBody(*body))) {
            GostraLog("[NET]HTTP REQUEST - HTTP Body initiation failed");
            return E_FAILURE;
        }
        // Only the masked copy is ever logged: the body itself may hold secrets.
        if (parameter->GetRequestType() == EGOSTRANET_HTTP_REQ_DOC) {
            const std::string& shown = static_cast<CGostraNetHttpParamDoc&>(*parameter).GetLogText();
            if (CGostraUtil* util = CGostraUtil::GetExisting(); util && !shown.empty()) {
                util->DbgPrintMultiLineByteText(shown.c_str());
            }
        }
    }
    result r = request->SetUri(parameter->GetServerUrl());
    if (IsFailed(r)) {
        GostraLog("[NET]HTTP REQUEST - URI failed");
        return r;
    }
    r = request->SetMethod(parameter->GetMethod());
    if (IsFailed(r)) {
        GostraLog("[NET]HTTP Method failed");
        return r;
    }
    if (IsFailed(transaction.Submit())) {
        GostraLog("[NET]HTTP Transaction submit failed");
        return E_FAILURE;
    }
    if (!parameter->GetServerUrl().IsEmpty()) {
        GostraLog("[NET]Destination URL = %ls", parameter->GetServerUrl().GetPointer());
    }
    open->param = std::move(parameter);
    open_[&transaction] = std::move(open);
    GostraLog("[GostraEng]- %s", "SendHttpRequest");
    return E_SUCCESS;
}

std::unique_ptr<CGostraNetHttpConnection::Open> CGostraNetHttpConnection::Take(HttpTransaction& transaction)
{
    auto it = open_.find(&transaction);
    if (it == open_.end()) {
        return nullptr;
    }
    std::unique_ptr<Open> open = std::move(it->second);
    open_.erase(it);
    if (thread_) {
        thread_->DecreaseTransactionCount();
    }
    return open;
}

String CGostraNetHttpConnection::TempPathOf(const CGostraNetHttpParamBase& param)
{
    String path;
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    CGostraUtil::ReplaceDirectoryName(param.GetRespPath(), config ? config->GetTempFolder() : String(), path);
    path.Append(L".");
    path.Append(static_cast<int>(++tempSerial_ & 0x7fffffff));
    return path;
}

void CGostraNetHttpConnection::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& transaction, int, bool)
{
    auto it = open_.find(&transaction);
    if (it == open_.end() || !it->second->param) {
        GostraLog("[Gostra][Net]No param in Header completed");
        return;
    }
    Open& open = *it->second;
    int status = GetHttpStatusCode(transaction);
    if (open.param->GetRequestType() == EGOSTRANET_HTTP_REQ_DOC) {
        String url;
        if (IsFailed(CheckRefreshHeaderContains(transaction, url))) {
            GostraLog("[GOSTRA][NET]Fail to check refresh header, but It'll be ignored");
            url.Clear();
        }
        if (!url.IsEmpty()) {
            GostraLog("[GOSTRA][NET]Redirection to %ls", url.GetPointer());
            std::unique_ptr<Open> taken = Take(transaction);
            int tId = taken->param->GetTransactionId();
            taken->session->CloseAllTransactions();
            taken.reset();  // the transaction and its session
            Report(EGOSTRA_HTTP_STATUS_REDIRECTED, tId);
            return;
        }
    } else if (!IsSuccess(status)) {
        // An error page is no image: nothing of it may stay in the cache.
        GostraLog("[GOSTRA][NET]Image answered %d: not stored", status);
        EndAborted(transaction);
        return;
    }
    open.tempPath = TempPathOf(*open.param);
    auto file = std::make_unique<Kwd::Io::File>();
    result r = file->Construct(open.tempPath, String(L"w+"));
    if (IsFailed(r)) {
        GostraLog("File construct failed reason = %s", GetErrorMessage(r));
        EndAborted(transaction);  // a body with nowhere to go is no answer
        return;
    }
    open.file = std::move(file);
}

void CGostraNetHttpConnection::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int)
{
    std::unique_ptr<Kwd::Base::ByteBuffer> bytes(transaction.GetResponse()->ReadBodyN());
    auto it = open_.find(&transaction);
    if (!bytes || it == open_.end() || !it->second->file) {
        return;
    }
    Open& open = *it->second;
    open.received += bytes->GetLimit();
    const long long bound =
        open.param->GetRequestType() == EGOSTRANET_HTTP_REQ_DOC ? kMaxDocumentBytes : open.param->GetMaxBytes();
    if (bound > 0 && open.received > bound) {
        GostraLog("[GOSTRA][NET]Answer over %lld bytes: refused", bound);
        EndAborted(transaction);
        return;
    }
    result r = open.file->Seek(Kwd::Io::FILESEEKPOSITION_END, 0);
    if (!IsFailed(r)) {
        r = open.file->Write(bytes->GetPointer(), bytes->GetLimit());
    }
    if (IsFailed(r)) {
        String cause(GetErrorMessage(r));
        GostraLog("[GOSTRA][NET]Fail file write error.. cause = %ls", cause.GetPointer());
        if (cause == String(GOSTRA_NET_STORAGE_ERROR_CAUSE) && cache_ && IsFailed(cache_->CheckSpace())) {
            GostraLog("[GOSTRA][NET]Fail to check cache space");
        }
        // A lost chunk makes the whole answer wrong: it must not count as one.
        EndAborted(transaction);
    }
}

void CGostraNetHttpConnection::OnTransactionCompleted(HttpSession&, HttpTransaction& transaction)
{
    GostraLog("[GostraEng]+ %s", "OnTransactionCompleted");
    std::unique_ptr<Open> open = Take(transaction);
    if (!open) {
        return;
    }
    int tId = open->param ? open->param->GetTransactionId() : 0;
    EGostraHttpStatus status = EGOSTRA_HTTP_STATUS_OK;
    if (open->file) {
        result flushed = open->file->Flush();
        open->file.reset();
        if (IsFailed(flushed)) {
            GostraLog("[GOSTRA][NET]Fail to flush the answer: %s", GetErrorMessage(flushed));
            Kwd::Io::File::Remove(open->tempPath);
            status = EGOSTRA_HTTP_STATUS_ABORTED;
        }
    }
    if (status == EGOSTRA_HTTP_STATUS_OK && open->param && IsFailed(ReplaceDestinationFile(*open))) {
        GostraLog("[GOSTRA][NET]Fail to replace response doc.");
        status = EGOSTRA_HTTP_STATUS_ABORTED;
    }
    open.reset();
    Report(status, tId);
    GostraLog("[GostraEng]- %s", "OnTransactionCompleted");
}

result CGostraNetHttpConnection::ReplaceDestinationFile(const Open& open)
{
    const CGostraNetHttpParamBase& param = *open.param;
    String respPath = param.GetRespPath();
    if (!Kwd::Io::File::IsFileExist(open.tempPath)) {
        GostraLog("[GOSTRAENG][NET]no temp file path = %ls", open.tempPath.GetPointer());
        return E_FAILURE;
    }
    if (param.GetRequestType() == EGOSTRANET_HTTP_REQ_DOC || Kwd::Io::File::IsFileExist(respPath)) {
        Kwd::Io::File::Remove(respPath);
    }
    result r = Kwd::Io::File::Move(open.tempPath, respPath);
    if (!IsFailed(r)) {
        return E_SUCCESS;
    }
    GostraLog("[GOSTRAENG][NET]Fail to move complete temp file to resp folder - %s", GetErrorMessage(r));
    GostraLog("[GOSTRAENG][NET]Response file failed tId = 0x%x", static_cast<unsigned>(param.GetTransactionId()));
    result copied = Kwd::Io::File::Copy(open.tempPath, respPath, true);
    if (IsFailed(copied)) {
        GostraLog("[GOSTRAENG][NET]2nd failed to copy reason = %s", GetErrorMessage(copied));
        Kwd::Io::File::Remove(respPath);  // a partial copy is no answer
    }
    r = Kwd::Io::File::Remove(open.tempPath);
    if (IsFailed(r)) {
        GostraLog("[GOSTRAENG][NET]2nd failed to remove temp file reason = %s", GetErrorMessage(r));
    }
    return copied;
}

void CGostraNetHttpConnection::DiscardBody(Open& open)
{
    open.file.reset();
    if (!open.tempPath.IsEmpty() && Kwd::Io::File::IsFileExist(open.tempPath)) {
        Kwd::Io::File::Remove(open.tempPath);
    }
}

void CGostraNetHttpConnection::EndAborted(HttpTransaction& transaction)
{
    std::unique_ptr<Open> open = Take(transaction);
    if (!open) {
        return;
    }
    DiscardBody(*open);
    int tId = open->param ? open->param->GetTransactionId() : 0;
    bool known = open->param != nullptr;
    open.reset();
    if (known) {
        GostraLog("[GOSTRANET][Connection]Transaction aborted! tId = 0x%x", static_cast<unsigned>(tId));
        Report(EGOSTRA_HTTP_STATUS_ABORTED, tId);
    }
}

void CGostraNetHttpConnection::OnTransactionAborted(HttpSession&, HttpTransaction& transaction, result r)
{
    if (GetErrorMessage(r)[0] != '\0') {
        GostraLog("[GOSTRANET][Connection]Transaction aborted by reason %s", GetErrorMessage(r));
    }
    EndAborted(transaction);
}

void CGostraNetHttpConnection::OnTransactionCertVerificationRequiredN(HttpSession& session,
                                                                      HttpTransaction& transaction, String* pCert)
{
    delete pCert;
    session.CloseTransaction(transaction);
    EndAborted(transaction);
}

result CGostraNetHttpConnection::CancelRequest(const CGostraNetHttpParamBase& parameter)
{
    if (!IsFailed(thread_->CancelRequest(parameter))) {
        GostraLog("[GOSTRANET][Connection]Cancel request Success from request Thread!");
        return E_SUCCESS;
    }
    int tId = parameter.GetTransactionId();
    GostraLog("[GOSTRANET][Connection]Cancel HTTP transaction - id = 0x%x", static_cast<unsigned>(tId));
    for (auto& [transaction, open] : open_) {
        if (!open->param || open->param->GetTransactionId() != tId) {
            continue;
        }
        result r = open->session->CloseTransaction(*transaction);
        if (IsFailed(r)) {
            GostraLog("[GOSTRANET]Request cancel failed to Close transaction tId = 0x%x", static_cast<unsigned>(tId));
            GostraLog("[GOSTRANET]Fail reason = %s", GetErrorMessage(r));
        } else {
            GostraLog("[GOSTRANET]Transaction id 0x%x canceled!", static_cast<unsigned>(tId));
        }
        DiscardBody(*Take(*transaction));
        return r;
    }
    GostraLog("[GOSTRANET]Request cancel failed! there're no remained Transaction or Param");
    return E_FAILURE;
}

void CGostraNetHttpConnection::EnableSingleTransactionMode(bool enable)
{
    GostraLog("[GostraEng][NetConnection]single mode = %d", enable ? 1 : 0);
    if (!enable) {
        thread_->SetTransactionMode(CGostraNetThread::NORMAL);
        return;
    }
    thread_->SetTransactionMode(CGostraNetThread::SINGLE_TRANSACTION);
    result r = PendingAllImageReuqest();
    if (IsFailed(r)) {
        GostraLog("[GostraNet]Fail to pending all image requests, reason = %s", GetErrorMessage(r));
    }
}

result CGostraNetHttpConnection::PendingAllImageReuqest()
{
    std::vector<HttpTransaction*> images;
    for (auto& [transaction, open] : open_) {
        if (!open->param) {
            GostraLog("[GostraNet][HttpConnection]No transaction matched!");
            return E_FAILURE;
        }
        if (open->param->GetRequestType() == EGOSTRANET_HTTP_REQ_IMG) {
            images.push_back(transaction);
        }
    }
    for (HttpTransaction* transaction : images) {
        Open& open = *open_[transaction];
        int tId = open.param->GetTransactionId();
        GostraLog("[GostraNet]Try to pending image request, tId = 0x%x", static_cast<unsigned>(tId));
        result r = open.session->CloseTransaction(*transaction);
        if (IsFailed(r)) {
            GostraLog("[GOSTRANET]Request cancel failed to Close transaction tId = 0x%x", static_cast<unsigned>(tId));
            GostraLog("[GOSTRANET]Fail reason = %s", GetErrorMessage(r));
        }
        std::unique_ptr<Open> taken = Take(*transaction);
        DiscardBody(*taken);
        if (IsFailed(SendRequest(*taken->param))) {
            GostraLog("[GostraNet]Fail to re-enter pending param tId = 0x%x", static_cast<unsigned>(tId));
        }
    }
    return E_SUCCESS;
}

void CGostraNetHttpConnection::NotifyRoutableWifiConnected()
{
    GostraLog("[GOSTRA][NET]Wifi AP routable event received");
}

int CGostraNetHttpConnection::GetHttpStatusCode(HttpTransaction& transaction)
{
    Kwd::Net::Http::HttpResponse* response = transaction.GetResponse();
    if (response == nullptr) {
        GostraLog("[GOSTRA][NET]No http Response");
        return 0;
    }
    return response->GetStatusCode();
}

result CGostraNetHttpConnection::GetSpecificParamFromHeader(HttpTransaction& transaction, const String& name,
                                                            String& value)
{
    if (name.IsEmpty()) {
        GostraLog("[GOSTRA][NET]No filter string");
        return E_FAILURE;
    }
    GostraLog("[GOSTRA][NET]Filter text is [%ls]", name.GetPointer());
    Kwd::Net::Http::HttpResponse* response = transaction.GetResponse();
    if (response == nullptr) {
        GostraLog("[GOSTRA][NET]No http Response");
        return E_FAILURE;
    }
    Kwd::Net::Http::HttpHeader* header = response->GetHeader();
    if (header == nullptr) {
        GostraLog("[GOSTRA][NET]No http Header");
        return E_FAILURE;
    }
    String last;
    if (!GostraLastFieldValue(*header, name, last)) {
        GostraLog("[GOSTRA][NET]Header does not have param.");
        return E_FAILURE;
    }
    if (last.IsEmpty()) {
        GostraLog("[GOSTRA][NET]No content type string");
        return E_FAILURE;
    }
    value = last;
    GostraLog("[GOSTRA][NET]http header contains value = [%ls]", value.GetPointer());
    return E_SUCCESS;
}

result CGostraNetHttpConnection::CheckRefreshHeaderContains(HttpTransaction& transaction, String& url)
{
    int status = GetHttpStatusCode(transaction);
    GostraLog("[GOSTRA][NET]HTTP status code = %d", status);
    url.Clear();
    if (!IsRedirection(status)) {
        return E_SUCCESS;
    }
    String location;
    if (IsFailed(GetSpecificParamFromHeader(transaction, String(L"Location"), location))) {
        GostraLog("[GOSTRA][NET]Fail to get location inform.");
        return E_FAILURE;
    }
    GostraLog("[GOSTRA][NET]redirection URl : [%ls]", location.GetPointer());
    url = location;
    return E_SUCCESS;
}
