#include "music/request/file_download_request.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "kwd/io/file.h"
#include "kwd/io/file_attributes.h"
#include "kwd/system/info.h"
#include "music/data/db_manager.h"
#include "music/request/base_request_manager.h"
#include "music/request/service_settings.h"
#include "music/util/log.h"
#include "request_parts.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;
using namespace Kwd::Net::Http;
using request_parts::FileLength;

namespace {

constexpr const char* kFileDownloadRequestTag = "FileDownloadRequest";
// Replies in a row that may add nothing to the file before the download fails.
constexpr int kFruitlessReplies = 3;

// The first value of a header field, or empty.
std::string FieldValue(HttpResponse& response, const char* name)
{
    std::unique_ptr<Kwd::Base::Collection::IEnumerator> values(response.GetHeader()->GetFieldValuesN(String(name)));
    if (values == nullptr || IsFailed(values->MoveNext())) {
        return std::string();
    }
    return static_cast<const String*>(values->GetCurrent())->ToUtf8();
}

// A decimal count of bytes; -1 when the text is none.
long long ParseCount(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) {
        return -1;
    }
    return std::strtoll(text.c_str(), nullptr, 10);
}

struct ContentRange {
    long long first = -1;
    long long last = -1;
    long long whole = -1;
};

// "bytes FIRST-LAST/WHOLE" with FIRST <= LAST < WHOLE; false for anything else.
bool ParseContentRange(const std::string& text, ContentRange& range)
{
    const std::string unit = "bytes ";
    std::size_t dash = text.find('-');
    std::size_t slash = text.find('/');
    if (text.compare(0, unit.size(), unit) != 0 || dash == std::string::npos || slash == std::string::npos ||
        dash > slash) {
        return false;
    }
    range.first = ParseCount(text.substr(unit.size(), dash - unit.size()));
    range.last = ParseCount(text.substr(dash + 1, slash - dash - 1));
    range.whole = ParseCount(text.substr(slash + 1));
    return range.first >= 0 && range.last >= range.first && range.whole > range.last;
}

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    std::string lower;
    for (char c : a) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower == b;
}

}  // namespace

Kwd::result AppendToFile(const String& path, const ByteBuffer& chunk)
{
    Kwd::Io::File file;
    Kwd::result r = file.Construct(path, String("a+"));
    return IsFailed(r) ? r : file.Write(chunk.GetPointer(), chunk.GetLimit());
}

FileDownloadRequest::FileDownloadRequest(const RequestData& data, BaseRequestManager* manager)
    : BaseRequest(data, manager, false, true)
{
    requestType_ = REQUEST_FILE_DOWNLOAD;
}

bool FileDownloadRequest::Request()
{
    // A re-send after a time-out asks for what the file does not hold yet, so that no byte is
    // written twice.
    offset_ = requestData_.iPage > 0 ? requestData_.iPage : 0;
    // An offset past what `iPage` holds (-1) is the file's own length.
    if (sent_ || requestData_.iPage < 0) {
        long long length = FileLength(requestData_.strParam1);
        offset_ = length > 0 ? length : 0;
    }
    if (!sent_ && offset_ > 0 && DBManager::ms_this != nullptr) {
        long long listed = 0;
        knownTotal_ = DBManager::ms_this->GetFileSizeFromDB(requestData_.strParam2, listed) ? listed : 0;
    }
    sent_ = true;
    received_ = offset_;
    lengthAsked_ = offset_;
    total_ = 0;
    rangeEnd_ = 0;
    status_ = 0;
    MUSIC_LOG(LOGTYPE_INFO, kFileDownloadRequestTag, "FileDownloadRequest download request : %ls",
              requestData_.strUrl.GetPointer());
    return BaseRequest::Request(requestData_.strUrl);
}

Kwd::result FileDownloadRequest::AddHeaderFields(HttpHeader& header)
{
    if (offset_ > 0) {
        std::string range = "bytes=" + std::to_string(offset_) + "-";
        Kwd::result r = header.AddField(String("Range"), String(range.c_str()));
        if (IsFailed(r)) {
            return r;
        }
    }
    String agent("Mozilla/5.0 (TARVINE; TARVINE-QR-M2300/");
    String version;
    if (!IsFailed(Kwd::System::SystemInfo::GetValue(String("PlatformVersion"), version))) {
        agent.Append(version);
    }
    agent.Append("; U; Nuvra/1.0; en-us) AppleWebKit/533.1 (KHTML, like Gecko) Corvel/2.0 Mobile WVGA");
    String tokens = ServiceSettings::Current().userAgentTokens;
    if (!tokens.IsEmpty()) {
        agent.Append(" ");
        agent.Append(tokens);
    }
    return header.AddField(String("User-Agent"), agent);
}

RequestError FileDownloadRequest::RedirectError(const std::string& location)
{
    std::size_t question = location.find('?');
    if (question == std::string::npos) {
        return REQUEST_ERROR_SERVER;
    }
    std::string query = location.substr(question + 1);
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::size_t equals = pair.find('=');
        if (equals != std::string::npos && EqualsIgnoringCase(pair.substr(0, equals), "errorcode") &&
            pair.substr(equals + 1) == "2002") {
            return REQUEST_ERROR_DOWNLOAD_REFUSED;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return REQUEST_ERROR_SERVER;
}

void FileDownloadRequest::StartReply(int status, HttpResponse& response)
{
    long long length = ParseCount(FieldValue(response, "Content-Length"));
    if (status == 200) {
        if (length <= 0) {
            // With no length the file could never be found whole: its bytes would only fill
            // the storage, for as long as the reply runs.
            MUSIC_LOG(LOGTYPE_ERROR, kFileDownloadRequestTag, "Reply without the file's length");
            CloseRequest();
            Fail(REQUEST_ERROR_SERVER);
            return;
        }
        received_ = 0;
        total_ = length;
        rangeEnd_ = total_;
        knownTotal_ = total_;
        // The whole file comes again: what was there goes.
        if (Kwd::Io::File::IsFileExist(requestData_.strParam1)) {
            Kwd::Io::File::Remove(requestData_.strParam1);
        }
    } else if (!TakeRange(response)) {
        return;
    }
    requestData_.iTotal = total_;
    contentLength_ = static_cast<long>(total_);
    receivedLength_ = static_cast<long>(received_);
    if (headerTold_) {
        return;  // a reply asked again within the download: its listeners know the file
    }
    headerTold_ = true;
    bool accepted = RequestHeaderCompleted();
    if (EndIfCancelled()) {
        return;
    }
    if (!accepted) {
        CloseRequest();
        Fail(requestError_);
    }
}

bool FileDownloadRequest::TakeRange(HttpResponse& response)
{
    long long length = ParseCount(FieldValue(response, "Content-Length"));
    ContentRange range;
    if (!ParseContentRange(FieldValue(response, "Content-Range"), range) ||
        (length >= 0 && length != range.last - range.first + 1)) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileDownloadRequestTag, "Range reply without a range it holds");
        CloseRequest();
        Fail(REQUEST_ERROR_SERVER);
        return false;
    }
    if (knownTotal_ > 0 && range.whole != knownTotal_) {
        // Another file than the one begun: its bytes would not continue the ones kept.
        MUSIC_LOG(LOGTYPE_ERROR, kFileDownloadRequestTag, "File of %lld bytes is now %lld: started again", knownTotal_,
                  range.whole);
        Kwd::Io::File::Remove(requestData_.strParam1);
        knownTotal_ = 0;
        AskAgain();
        return false;
    }
    if (range.first != offset_) {
        // Appended, bytes from elsewhere would shift the rest of the file.
        MUSIC_LOG(LOGTYPE_ERROR, kFileDownloadRequestTag, "Range reply starts at %lld, not %lld", range.first, offset_);
        AskAgain();
        return false;
    }
    total_ = range.whole;
    knownTotal_ = range.whole;
    rangeEnd_ = range.last + 1;
    return true;
}

void FileDownloadRequest::AskAgain()
{
    CloseRequest();
    long long length = FileLength(requestData_.strParam1);
    fruitless_ = length > lengthAsked_ ? 0 : fruitless_ + 1;
    if (fruitless_ >= kFruitlessReplies) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileDownloadRequestTag, "No reply adds to the file");
        Fail(REQUEST_ERROR_SERVER);
        return;
    }
    if (!Request()) {
        Fail(REQUEST_ERROR_SERVER);
    }
}

void FileDownloadRequest::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& transaction, int, bool)
{
    HttpResponse* response = transaction.GetResponse();
    if (finished_ || response == nullptr) {
        return;
    }
    status_ = response->GetStatusCode();
    if (status_ == 200 || status_ == 206) {
        StartReply(status_, *response);
        return;
    }
    if (status_ == 301 || status_ == 302 || status_ == 307) {
        std::unique_ptr<String> raw(response->GetHeader()->GetRawHeaderN());
        std::string header = raw != nullptr ? raw->ToUtf8() : std::string();
        std::size_t at = header.find("Location: ");
        CloseRequest();
        if (at == std::string::npos) {
            MUSIC_LOG(LOGTYPE_ERROR, kFileDownloadRequestTag, "Redirection error...");
            Fail(REQUEST_ERROR_SERVER);
            return;
        }
        std::size_t end = header.find_first_of("\r\n", at + 10);
        Fail(RedirectError(header.substr(at + 10, end == std::string::npos ? std::string::npos : end - at - 10)));
        return;
    }
    if (status_ >= 400) {
        MUSIC_LOG(LOGTYPE_INFO, kFileDownloadRequestTag, "HTTP Status code : %d", status_);
        CloseRequest();
        Fail(REQUEST_ERROR_SERVER);
    }
}

void FileDownloadRequest::FailWriting(Kwd::result r)
{
    Kwd::Io::File::Remove(requestData_.strParam1);
    CloseRequest();
    Fail(r == Kwd::E_STORAGE_FULL ? REQUEST_ERROR_STORAGE_FULL : REQUEST_ERROR_SERVER);
}

bool FileDownloadRequest::AppendChunk(ByteBuffer& chunk)
{
    if (chunk.GetLimit() <= 0) {
        return true;
    }
    // Bytes past the end the reply named are no part of the file: only those up to it are kept.
    const bool overrun = received_ + chunk.GetLimit() > rangeEnd_;
    if (overrun) {
        chunk.SetLimit(static_cast<int>(std::max(0LL, rangeEnd_ - received_)));
    }
    Kwd::result r = chunk.GetLimit() > 0 ? AppendToFile(requestData_.strParam1, chunk) : Kwd::E_SUCCESS;
    if (IsFailed(r)) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileDownloadRequestTag, "Failed to write the file (%s)", GetErrorMessage(r));
        FailWriting(r);
        return false;
    }
    received_ += chunk.GetLimit();
    if (overrun) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileDownloadRequestTag, "Reply runs past byte %lld", rangeEnd_);
        CloseRequest();
        Fail(REQUEST_ERROR_SERVER);
        return false;
    }
    return true;
}

void FileDownloadRequest::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int)
{
    HttpResponse* response = transaction.GetResponse();
    if (finished_ || response == nullptr || (status_ != 200 && status_ != 206)) {
        return;
    }
    std::unique_ptr<ByteBuffer> chunk(response->ReadBodyN());
    if (chunk == nullptr || !AppendChunk(*chunk)) {
        return;
    }
    if (received_ >= total_) {
        return;
    }
    receivedLength_ = static_cast<long>(received_);
    bool accepted = RequestProgress(chunk.get());
    if (!EndIfCancelled() && !accepted) {
        CloseRequest();
        Fail(requestError_);
    }
}

void FileDownloadRequest::OnTransactionCompleted(HttpSession&, HttpTransaction& transaction)
{
    if (finished_) {
        return;
    }
    if (status_ != 200 && status_ != 206) {
        Fail(REQUEST_ERROR_SERVER);
        return;
    }
    if (HttpResponse* response = transaction.GetResponse()) {
        std::unique_ptr<ByteBuffer> rest(response->ReadBodyN());
        if (rest != nullptr && !AppendChunk(*rest)) {
            return;
        }
    }
    if (received_ == rangeEnd_ && rangeEnd_ < total_) {
        AskAgain();  // a whole reply of a part: the rest from where it stopped
        return;
    }
    finished_ = true;
    if (!RequestCompleted(nullptr)) {
        RequestErrorOccurred();
    }
    NotifyRequestRemove();
}

bool FileDownloadRequest::RequestCompleted(ByteBuffer*)
{
    // Only a file of exactly the announced length is complete; anything else stays partial.
    long long length = FileLength(requestData_.strParam1);
    if (total_ <= 0 || received_ != total_ || length != total_) {
        MUSIC_LOG(LOGTYPE_ERROR, kFileDownloadRequestTag, "Download ended at %lld of %lld bytes (file %lld)", received_,
                  total_, length);
        requestError_ = REQUEST_ERROR_SERVER;
        return false;
    }
    listeners_.OnRequestCompleted(requestType_, &requestData_);
    return true;
}
