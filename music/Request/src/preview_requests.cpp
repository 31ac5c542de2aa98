#include "music/request/preview_requests.h"

#include <tinyxml.h>

#include <memory>

#include "kwd/io/file.h"
#include "kwd/system/info.h"
#include "music/request/oauth.h"
#include "music/request/service_settings.h"
#include "music/request/xml_reader.h"
#include "music/util/log.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;
using namespace Kwd::Net::Http;

namespace {
constexpr const char* kPreviewRequestTag = "PreviewRequest";
}  // namespace

bool PreviewRequest::Request()
{
    String url =
        ServiceSettings::Current().HttpUrl("/1.2/track/preview?trackid=TRACKID&redirect=false&oauth_consumer_key=");
    url.Append(ServiceSettings::Current().consumerKey);
    // The id is a value of the query, never more of it.
    requestData_.strUrl = FillTemplate(url, {{"TRACKID", OAuth::UrlEncode(requestData_.strParam1)}});
    MUSIC_LOG(LOGTYPE_INFO, kPreviewRequestTag, "Preview request : %ls", requestData_.strUrl.GetPointer());
    return BaseRequest::Request(requestData_.strUrl);
}

bool PreviewRequest::RequestCompleted(ByteBuffer* body)
{
    TiXmlDocument document;
    TiXmlElement* root = OkRoot(document, body);
    if (root == nullptr) {
        return Refuse(REQUEST_ERROR_FAILED);
    }
    requestData_.strParam2 = Xml::Text(root, "url");
    return Complete();
}

PreviewDownloadRequest::PreviewDownloadRequest(const RequestData& data, BaseRequestManager* manager)
    : BaseRequest(data, manager, false, true)
{
    requestType_ = REQUEST_PREVIEW_DOWNLOAD;
}

bool PreviewDownloadRequest::Request()
{
    MUSIC_LOG(LOGTYPE_INFO, kPreviewRequestTag, "Preview download request : %ls", requestData_.strUrl.GetPointer());
    received_ = 0;
    failed_ = false;
    return BaseRequest::Request(requestData_.strUrl);
}

bool PreviewDownloadRequest::HasRoom(long long bytes)
{
    long long available = 0;
    const char* key = requestData_.bOption ? "AvailableInternalStorage" : "AvailableExternalStorage";
    if (IsFailed(Kwd::System::RuntimeInfo::GetValue(String(key), available)) || available < bytes) {
        requestError_ = requestData_.bOption ? REQUEST_ERROR_INTERNAL_STORAGE : REQUEST_ERROR_EXTERNAL_STORAGE;
        return false;
    }
    return true;
}

bool PreviewDownloadRequest::RequestHeaderCompleted()
{
    if (Kwd::Io::File::IsFileExist(requestData_.strParam2)) {
        Kwd::Io::File::Remove(requestData_.strParam2);
    }
    if (!HasRoom(contentLength_ > 0 ? contentLength_ : kUnannouncedNeed)) {
        return false;
    }
    return BaseRequest::RequestHeaderCompleted();
}

bool PreviewDownloadRequest::Save(ByteBuffer* chunk)
{
    if (chunk == nullptr || chunk->GetLimit() < 1) {
        requestError_ = REQUEST_ERROR_FAILED;
        return false;
    }
    if (!HasRoom(chunk->GetLimit())) {
        return false;
    }
    if (IsFailed(AppendToFile(requestData_.strParam2, *chunk))) {
        Kwd::Io::File::Remove(requestData_.strParam2);
        requestError_ = REQUEST_ERROR_SERVER;
        return false;
    }
    received_ += chunk->GetLimit();
    return true;
}

bool PreviewDownloadRequest::RequestProgress(ByteBuffer* chunk)
{
    return Save(chunk) && BaseRequest::RequestProgress(chunk);
}

bool PreviewDownloadRequest::RequestCompleted(ByteBuffer* chunk)
{
    // The last chunk may be empty when the body ended with a progress event.
    if (chunk != nullptr && chunk->GetLimit() > 0 && !Save(chunk)) {
        return false;
    }
    // A clip shorter (or longer) than announced is no clip: it is not played.
    if (received_ == 0 || (contentLength_ > 0 && received_ != contentLength_)) {
        MUSIC_LOG(LOGTYPE_ERROR, kPreviewRequestTag, "Preview ended at %lld of %ld bytes", received_, contentLength_);
        Kwd::Io::File::Remove(requestData_.strParam2);
        requestError_ = REQUEST_ERROR_SERVER;
        return false;
    }
    listeners_.OnRequestCompleted(requestType_, &requestData_);
    return true;
}

void PreviewDownloadRequest::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int)
{
    HttpResponse* response = transaction.GetResponse();
    if (finished_ || response == nullptr || response->GetStatusCode() != 200) {
        return;
    }
    std::unique_ptr<ByteBuffer> chunk(response->ReadBodyN());
    if (chunk == nullptr || chunk->GetLimit() == 0) {
        return;
    }
    receivedLength_ += chunk->GetLimit();
    bool accepted = receivedLength_ < contentLength_ ? RequestProgress(chunk.get()) : Save(chunk.get());
    if (!EndIfCancelled() && !accepted) {
        CloseRequest();
        Fail(requestError_);
    }
}

void PreviewDownloadRequest::OnTransactionCompleted(HttpSession&, HttpTransaction& transaction)
{
    if (finished_) {
        return;
    }
    std::unique_ptr<ByteBuffer> rest;
    if (HttpResponse* response = transaction.GetResponse()) {
        rest.reset(response->ReadBodyN());
    }
    finished_ = true;
    if (!RequestCompleted(rest.get())) {
        RequestErrorOccurred();
    }
    NotifyRequestRemove();
}
