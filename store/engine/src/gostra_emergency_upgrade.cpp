#include "engine/gostra_emergency_upgrade.h"

#include "engine/gostra_eng_interface.h"
#include "engine/gostra_http_field.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/io/directory.h"
#include "kwd/net/http/http_request.h"
#include "kwd/net/http/http_response.h"
#include "protocol/gostra_sizes.h"

using Kwd::Base::String;
using namespace Kwd::Net::Http;

namespace {

const wchar_t* const kUpgradeFolder = L"/Home/Share/Upgrade";
const wchar_t* const kUpgradePackage = L"/Home/Share/Upgrade/VODuvur.oap";
constexpr int kFolderRetries = 3;

// The part of the URL between its second and third "/".
String HostOf(const String& url)
{
    int first = -1, second = -1;
    if (IsFailed(url.IndexOf(L'/', 0, first)) || IsFailed(url.IndexOf(L'/', first + 1, second))) {
        return String();
    }
    int third = -1;
    String host;
    if (IsFailed(url.IndexOf(L'/', second + 1, third))) {
        url.SubString(second + 1, host);
    } else {
        url.SubString(second + 1, third - second - 1, host);
    }
    return host;
}

}  // namespace

CGostraEmergencyUpgrade::~CGostraEmergencyUpgrade()
{
    if (session_ || file_) {
        file_.reset();
        session_.reset();
        Kwd::Io::File::Remove(String(kUpgradePackage));
    }
}

result CGostraEmergencyUpgrade::SendUpgradeRequest(const String& url, double size)
{
    url_ = url;
    expectedBytes_ = GostraIsValidSize(size) ? GostraSizeToInt64(size) : 0;
    host_ = HostOf(url);
    if (host_.IsEmpty() || !(expectedBytes_ > 0)) {
        ReportUpgradeResult(kFailed);
        return E_FAILURE;
    }
    result r = InitHttpHeader();
    if (!IsFailed(r)) {
        r = SendHttpRequest();
    }
    if (IsFailed(r)) {
        ReportUpgradeResult(kFailed);
    }
    return r;
}

result CGostraEmergencyUpgrade::InitHttpHeader()
{
    commonHeader_ = std::make_unique<HttpHeader>();
    result r = commonHeader_->AddField(String(L"Host"), host_);
    if (IsFailed(r)) {
        AppLog("[GostraView] Failed: %s", GetErrorMessage(r));
    }
    return r;
}

result CGostraEmergencyUpgrade::SendHttpRequest()
{
    if (session_) {
        result closed = session_->CloseAllTransactions();
        if (IsFailed(closed)) {
            GostraLog("[GostraEmergencyUpgrade]Close Transaction failed r = %s", GetErrorMessage(closed));
            return closed;
        }
        session_.reset();
        transaction_ = nullptr;
    }
    auto session = std::make_unique<HttpSession>();
    result r = session->Construct(NET_HTTP_SESSION_MODE_PIPELINING, nullptr, host_, commonHeader_.get(),
                                  NET_HTTP_COOKIE_FLAG_ALWAYS_AUTOMATIC);
    if (IsFailed(r)) {
        GostraLog("[GostraEmergencyUpgrade]Fail to make session reason = %s", GetErrorMessage(r));
        return r;
    }
    HttpTransaction* transaction = session->OpenTransactionN();
    if (transaction == nullptr) {
        GostraLog("[GostraEmergencyUpgrade]Fail to create transaction");
        return E_FAILURE;
    }
    r = transaction->AddHttpTransactionListener(*this);
    if (IsFailed(r)) {
        GostraLog("[GostraEmergencyUpgrade]Fail to add listener reason = %s", GetErrorMessage(r));
    }
    HttpRequest* request = IsFailed(r) ? nullptr : transaction->GetRequest();
    if (!IsFailed(r) && request == nullptr) {
        r = E_FAILURE;
        GostraLog("[GostraEmergencyUpgrade]Fail to get HTTP Request reason = %s", GetErrorMessage(r));
    }
    if (!IsFailed(r) && IsFailed(r = request->SetUri(url_))) {
        GostraLog("[GostraEmergencyUpgrade]Fail to Set URL reason = %s", GetErrorMessage(r));
    }
    if (!IsFailed(r) && IsFailed(r = request->SetMethod(NET_HTTP_METHOD_GET))) {
        GostraLog("[GostraEmergencyUpgrade]Fail to Set Method reason = %s", GetErrorMessage(r));
    }
    if (!IsFailed(r) && IsFailed(r = transaction->Submit())) {
        GostraLog("[GostraEmergencyUpgrade]Fail to Submit. reason = %s", GetErrorMessage(r));
    }
    if (IsFailed(r)) {
        delete transaction;
        return r;
    }
    session_ = std::move(session);
    transaction_ = transaction;
    return E_SUCCESS;
}

result CGostraEmergencyUpgrade::ReportUpgradeResult(int value)
{
    if (observer_ == nullptr) {
        return E_FAILURE;
    }
    String agent(STR_VODUVUR_APPID);
    observer_->ReportAppDownloadProgress(EGOSTRA_PROGRESS_UPGRADE, agent, value);
    return E_SUCCESS;
}

void CGostraEmergencyUpgrade::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& transaction, int, bool)
{
    receivedBytes_ = 0;
    HttpResponse* response = transaction.GetResponse();
    int status = response ? response->GetStatusCode() : 0;
    String type;
    if (response == nullptr || !GostraLastFieldValue(*response->GetHeader(), String(L"Content-Type"), type) ||
        type != String(L"application/octet-stream")) {
        GostraLog("[GostraEmergencyUpgrade] NOT application/octet-stream");
    }
    // Whatever its content type, only a success answer is the package: an error page saved
    // as the agent would be installed as the agent.
    if (status < 200 || status > 299) {
        GostraLog(status == 403 || status == 404 ? "[GostraEmergencyUpgrade] ONE TIME URL EXPIRED"
                                                 : "[GostraEmergencyUpgrade] It's server return some error. ");
        Finish(kFailed);
        return;
    }
    result r = E_SUCCESS;
    for (int attempt = 0; attempt <= kFolderRetries; ++attempt) {
        r = Kwd::Io::Directory::Create(String(kUpgradeFolder), true);
        if (!IsFailed(r) || r == Kwd::E_FILE_ALREADY_EXIST) {
            if (attempt > 0) {
                GostraLog("[GostraEmergencyUpgrade] Success to make Home-App folder\n");
            }
            r = E_SUCCESS;
            break;
        }
        GostraLog("[GostraEmergencyUpgrade] Fail to make Home-App folder(%s). ", GetErrorMessage(r));
    }
    file_ = std::make_unique<Kwd::Io::File>();
    if (IsFailed(r) || IsFailed(r = file_->Construct(String(kUpgradePackage), String(L"w+")))) {
        GostraLog("[GostraEmergencyUpgrade] Fail to create file for img saving. [%s]\n", GetErrorMessage(r));
        Finish(kFailed);
    }
}

void CGostraEmergencyUpgrade::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int availableBodyLen)
{
    GostraLog("[GostraEmergencyUpgrade]Overal size of buffer has come size = %d", availableBodyLen);
    HttpResponse* response = transaction.GetResponse();
    std::unique_ptr<Kwd::Base::ByteBuffer> body(response ? response->ReadBodyN() : nullptr);
    if (!file_ || !body) {
        return;
    }
    int length = body->GetLimit();
    result r = file_->Seek(Kwd::Io::FILESEEKPOSITION_END, 0);
    if (IsFailed(r)) {
        GostraLog("NO File");
        Finish(kFailed);
        return;
    }
    r = file_->Write(*body);
    if (IsFailed(r)) {
        GostraLog("[GostraEmergencyUpgrade] 2. file Write Error. Error(%s)", GetErrorMessage(r));
        Finish(kFailed);
        return;
    }
    receivedBytes_ += length;
    if (receivedBytes_ > expectedBytes_) {
        GostraLog("[GostraEmergencyUpgrade] More than the announced %lld bytes", expectedBytes_);
        Finish(kFailed);
        return;
    }
    ReportPercentage();
}

void CGostraEmergencyUpgrade::ReportPercentage()
{
    // In 64 bits: packages past 21 MB overflow 32.
    ReportUpgradeResult(static_cast<int>(receivedBytes_ * 100 / expectedBytes_));
}

void CGostraEmergencyUpgrade::OnTransactionCompleted(HttpSession&, HttpTransaction&)
{
    GostraLog("[GostraEmergencyUpgrade] OnTransactionCompleted()");
    if (!file_) {
        Finish(kFailed);
        return;
    }
    result r = file_->Flush();
    if (IsFailed(r) || receivedBytes_ != expectedBytes_) {
        GostraLog("[GostraEmergencyUpgrade] %lld of %lld bytes, flush %s", receivedBytes_, expectedBytes_,
                  GetErrorMessage(r));
        Finish(kFailed);
        return;
    }
    Finish(kCompleted);
}

void CGostraEmergencyUpgrade::OnTransactionAborted(HttpSession&, HttpTransaction&, result)
{
    GostraLog("[CGostraEmergencyUpgrade]transaction aborted");
    Finish(kFailed);
}

void CGostraEmergencyUpgrade::Finish(int report)
{
    // The platform lets a listener delete the session (and its transaction) in any event.
    transaction_ = nullptr;
    session_.reset();
    file_.reset();
    if (report != kCompleted) {
        Kwd::Io::File::Remove(String(kUpgradePackage));
    }
    ReportUpgradeResult(report);
}
