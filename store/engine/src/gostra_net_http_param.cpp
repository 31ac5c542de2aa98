#include "engine/gostra_net_http_param.h"

#include <openssl/sha.h>

#include "engine/gostra_log.h"
#include "engine/gostra_util.h"
#include "kwd/io/file.h"
#include "kwd/io/file_attributes.h"

using Kwd::Base::String;

namespace {

Kwd::Base::ByteBuffer* NewBuffer(const void* bytes, int length)
{
    auto* buffer = new Kwd::Base::ByteBuffer();
    buffer->Construct(static_cast<const Kwd::byte*>(bytes), 0, length, length);
    return buffer;
}

}  // namespace

CGostraNetHttpParamBase::CGostraNetHttpParamBase()
    : respPath_(L"/Home/test/dummy.bin"), header_(std::make_unique<Kwd::Net::Http::HttpHeader>())
{}

CGostraNetHttpParamBase::CGostraNetHttpParamBase(const CGostraNetHttpParamBase& other)
    : Kwd::Base::Object(),
      transactionId_(other.transactionId_),
      serverUrl_(other.serverUrl_),
      method_(other.method_),
      host_(other.host_),
      respPath_(other.respPath_),
      header_(std::make_unique<Kwd::Net::Http::HttpHeader>(*other.header_)),
      secureConnection_(other.secureConnection_),
      requestType_(other.requestType_),
      maxBytes_(other.maxBytes_)
{
    if (other.body_) {
        body_ = std::make_unique<Kwd::Base::ByteBuffer>();
        body_->Construct(*other.body_);
    }
}

CGostraNetHttpParamBase::~CGostraNetHttpParamBase() = default;

result CGostraNetHttpParamBase::InitHttpHeader()
{
    header_->RemoveAll();
    if (IsFailed(header_->AddField(String(L"Host"), host_)) ||
        IsFailed(header_->AddField(String(L"Content-Type"), String(L"text/xml")))) {
        return E_FAILURE;
    }
    return E_SUCCESS;
}

result CGostraNetHttpParamBase::InitHostAddr()
{
    // The characters after the second "/" up to the third or the end: HOST:PORT.
    int first = -1, second = -1, third = -1;
    String url = serverUrl_;
    if (IsFailed(url.IndexOf(L'/', 0, first)) || IsFailed(url.IndexOf(L'/', first + 1, second))) {
        host_.Clear();
        return E_SUCCESS;
    }
    if (IsFailed(url.IndexOf(L'/', second + 1, third))) {
        third = url.GetLength();
    }
    url.SubString(second + 1, third - second - 1, host_);
    return E_SUCCESS;
}

void CGostraNetHttpParamBase::SetSecureConnection(bool secure)
{
    secureConnection_ = secure;
    if (secure && IsFailed(serverUrl_.Replace(String(L"http://"), String(L"https://")))) {
        GostraLog("[NET]Fail to replace serverUrl HTTP to HTTPS");
    }
}

CGostraNetHttpParamDoc::CGostraNetHttpParamDoc(int tId, const String& docPath) : docPath_(docPath)
{
    transactionId_ = tId;
    ChooseServerUrl();
    InitHostAddr();
    InitHttpBody();
    InitHttpHeader();
    Finish();
}

CGostraNetHttpParamDoc::CGostraNetHttpParamDoc(int tId, const std::string& text)
{
    transactionId_ = tId;
    ChooseServerUrl();
    InitHostAddr();
    body_.reset(NewBuffer(text.data(), static_cast<int>(text.size())));
    InitHttpHeader();
    Finish();
}

CGostraNetHttpParamDoc::CGostraNetHttpParamDoc(const CGostraNetHttpParamDoc& other)
    : CGostraNetHttpParamBase(other),
      retryCount(other.retryCount),
      noRetry(other.noRetry),
      docPath_(other.docPath_),
      logText_(other.logText_),
      privateAnswer_(other.privateAnswer_)
{
    InitHttpHeader();
}

void CGostraNetHttpParamDoc::ChooseServerUrl()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return;
    }
    if (!config->stagingEnabled) {
        serverUrl_ = config->GetHostAddr();
    } else if (config->miniMode) {
        serverUrl_ = config->GetStgUdcDocAddr();
    } else if (config->freeStore) {
        serverUrl_ = config->GetStgFreeDocAddr();
    } else {
        serverUrl_ = config->GetDocHostAddr();
    }
}

void CGostraNetHttpParamDoc::Finish()
{
    requestType_ = EGOSTRANET_HTTP_REQ_DOC;
    method_ = Kwd::Net::Http::NET_HTTP_METHOD_POST;
    if (CGostraConfiguration* config = CGostraUtil::ExistingConfig()) {
        respPath_ = config->GetDocFolder() + String(L"response_");
        respPath_.Append(transactionId_);
        respPath_.Append(L".xml");
    }
    if (!host_.IsEmpty()) {
        AppLog("[GOSTRANET]DOC host addr = %ls", host_.GetPointer());
    }
    if (!serverUrl_.IsEmpty()) {
        AppLog("[GOSTRANET]DOC serverUrl addr = %ls", serverUrl_.GetPointer());
    }
}

result CGostraNetHttpParamDoc::InitHttpBody()
{
    Kwd::Io::FileAttributes attributes;
    result r = Kwd::Io::File::GetAttributes(docPath_, attributes);
    if (IsFailed(r)) {
        return r;
    }
    Kwd::Io::File file;
    r = file.Construct(docPath_, String(L"r"));
    if (IsFailed(r)) {
        return r;
    }
    std::string bytes(static_cast<std::size_t>(attributes.GetFileSize()), '\0');
    int read = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<int>(bytes.size()));
    if (read != static_cast<int>(bytes.size())) {
        return IsFailed(Kwd::GetLastResult()) ? Kwd::GetLastResult() : E_FAILURE;
    }
    body_.reset(NewBuffer(bytes.data(), read));
    return E_SUCCESS;
}

result CGostraNetHttpParamDoc::InitHttpHeader()
{
    if (!header_) {
        return E_FAILURE;
    }
    result r = CGostraNetHttpParamBase::InitHttpHeader();
    if (IsFailed(r) || !body_) {
        return E_FAILURE;
    }
    String length;
    length.Append(body_->GetCapacity());
    return header_->AddField(String(L"Content-Length"), length);
}

CGostraNetHttpParamImg::CGostraNetHttpParamImg(int tId, const String& imgUrl) : imgUrl_(imgUrl)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config && config->stagingEnabled && !config->GetImgHostName().IsEmpty()) {
        int at = -1;
        String name = config->GetImgHostName();
        // A host name at the very start is no server of a URL: left as it is.
        if (!IsFailed(imgUrl_.IndexOf(name, 0, at)) && at > 0) {
            String rest;
            imgUrl_.SubString(at + name.GetLength() + 1, rest);
            imgUrl_ = config->GetStgImgBaseUrl() + rest;
        }
    }
    transactionId_ = tId;
    serverUrl_ = imgUrl_;
    requestType_ = EGOSTRANET_HTTP_REQ_IMG;
    method_ = Kwd::Net::Http::NET_HTTP_METHOD_GET;
    DecideRespPath();
    InitHostAddr();
    CGostraNetHttpParamBase::InitHttpHeader();
}

CGostraNetHttpParamImg::CGostraNetHttpParamImg(const CGostraNetHttpParamImg& other)
    : CGostraNetHttpParamBase(other), imgUrl_(other.imgUrl_)
{
    DecideRespPath();
}

String CGostraNetHttpParamImg::CacheNameOf(const String& url)
{
    std::string text = url.ToUtf8();
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char hex[] = "0123456789abcdef";
    std::string name;
    for (unsigned char b : digest) {
        name += hex[b >> 4];
        name += hex[b & 15];
    }
    return String(name.c_str());
}

result CGostraNetHttpParamImg::DecideRespPath()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (imgUrl_.IsEmpty() || config == nullptr) {
        return E_FAILURE;
    }
    // Named by a digest, never by the URL's own text: a last segment may be empty, "..", carry
    // a query or be shared by two images of different servers.
    respPath_ = config->GetImgFolder() + CacheNameOf(imgUrl_);
    return E_SUCCESS;
}

CGostraNetHttpParamApp::CGostraNetHttpParamApp(const CGostraReqAppBase& request)
    : appUri_(request.GetAppUri()), appName_(request.GetAppName()), appId_(request.GetAppId()), app_(request)
{
    transactionId_ = request.GetTransactionId();
    DecideRespPath();
    serverUrl_ = appUri_;
    requestType_ = EGOSTRANET_HTTP_REQ_APP;
    method_ = Kwd::Net::Http::NET_HTTP_METHOD_GET;
    InitHostAddr();
    CGostraNetHttpParamBase::InitHttpHeader();
}

result CGostraNetHttpParamApp::DecideRespPath()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (appName_.IsEmpty() || config == nullptr) {
        return E_FAILURE;
    }
    // The name comes from the server: it may name a file in the folder, nothing elsewhere.
    if (appName_.Contains(String(L"/")) || appName_ == String(L".") || appName_ == String(L"..")) {
        return Kwd::E_INVALID_ARG;
    }
    respPath_ = config->GetAppFolder() + appName_;
    return E_SUCCESS;
}

CGostraNetHttpParamBase* GostraCopyParam(const CGostraNetHttpParamBase& param)
{
    switch (param.GetRequestType()) {
        case EGOSTRANET_HTTP_REQ_DOC:
            return new CGostraNetHttpParamDoc(static_cast<const CGostraNetHttpParamDoc&>(param));
        case EGOSTRANET_HTTP_REQ_IMG:
            return new CGostraNetHttpParamImg(static_cast<const CGostraNetHttpParamImg&>(param));
        case EGOSTRANET_HTTP_REQ_APP:
            return new CGostraNetHttpParamApp(static_cast<const CGostraNetHttpParamApp&>(param));
        default: return nullptr;
    }
}
