#pragma once

#include <memory>
#include <string>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "kwd/net/http/http_header.h"
#include "kwd/net/http/http_types.h"
#include "protocol/gostra_req.h"

// Everything the network needs to carry one request: transaction, URL and method, header and
// body, the file that receives the answer, and the kind.
enum EGostraNetHttpReqType : signed char {
    EGOSTRANET_HTTP_REQ_DOC = 0,
    EGOSTRANET_HTTP_REQ_IMG = 1,
    EGOSTRANET_HTTP_REQ_APP = 2,
    EGOSTRANET_HTTP_REQ_NONE = -1,  // 255 as a byte
};

class CGostraNetHttpParamBase : public Kwd::Base::Object {
public:
    CGostraNetHttpParamBase();
    CGostraNetHttpParamBase(const CGostraNetHttpParamBase& other);
    CGostraNetHttpParamBase& operator=(const CGostraNetHttpParamBase&) = delete;
    ~CGostraNetHttpParamBase() override;

    void SetTransactionId(int tId) { transactionId_ = tId; }
    int GetTransactionId() const { return transactionId_; }
    void SetServerUrl(const Kwd::Base::String& url) { serverUrl_ = url; }
    Kwd::Base::String GetServerUrl() const { return serverUrl_; }
    void SetHost(const Kwd::Base::String& host) { host_ = host; }
    Kwd::Base::String GetHost() const { return host_; }
    void SetRespPath(const Kwd::Base::String& path) { respPath_ = path; }
    Kwd::Base::String GetRespPath() const { return respPath_; }
    Kwd::Net::Http::HttpHeader* GetHttpHeader() const { return header_.get(); }
    Kwd::Base::ByteBuffer* GetHttpBody() const { return body_.get(); }
    void SetHttpHeader(Kwd::Net::Http::HttpHeader* header) { header_.reset(header); }
    void SetHttpBody(Kwd::Base::ByteBuffer* body) { body_.reset(body); }
    Kwd::Net::Http::NetHttpMethod GetMethod() const { return method_; }
    EGostraNetHttpReqType GetRequestType() const { return requestType_; }
    bool IsSecureConnection() const { return secureConnection_; }
    // The most bytes the answer may have (0: the connection's own bound, if any).
    void SetMaxBytes(long long bytes) { maxBytes_ = bytes; }
    long long GetMaxBytes() const { return maxBytes_; }

    virtual result InitHttpHeader();
    result InitHostAddr();
    virtual result InitHttpBody() { return E_SUCCESS; }
    // Stores the flag; on, every "http://" of the server URL becomes "https://".
    void SetSecureConnection(bool secure);

protected:
    int transactionId_ = 0;
    Kwd::Base::String serverUrl_;
    Kwd::Net::Http::NetHttpMethod method_ = Kwd::Net::Http::NET_HTTP_METHOD_GET;
    Kwd::Base::String host_;
    Kwd::Base::String respPath_;
    std::unique_ptr<Kwd::Base::ByteBuffer> body_;
    std::unique_ptr<Kwd::Net::Http::HttpHeader> header_;
    bool secureConnection_ = false;
    EGostraNetHttpReqType requestType_ = EGOSTRANET_HTTP_REQ_NONE;
    long long maxBytes_ = 0;
};

// A store protocol document posted to the store server.
class CGostraNetHttpParamDoc : public CGostraNetHttpParamBase {
public:
    // The body is the request file at `docPath`.
    CGostraNetHttpParamDoc(int tId, const Kwd::Base::String& docPath);
    // The body is `text`, which never touches a file (requests holding secrets).
    CGostraNetHttpParamDoc(int tId, const std::string& text);
    CGostraNetHttpParamDoc(const CGostraNetHttpParamDoc& other);

    result InitHttpHeader() override;
    result InitHttpBody() override;
    Kwd::Base::String GetDocPath() const { return docPath_; }
    void SetRedirectionUrl(const Kwd::Base::String& url) { redirectionUrl_ = url; }
    Kwd::Base::String GetRedirectionUrl() const { return redirectionUrl_; }
    // What a log may show of the body (secrets masked); empty: show nothing.
    void SetLogText(std::string text) { logText_ = std::move(text); }
    const std::string& GetLogText() const { return logText_; }
    // An answer with account or payment data: never logged, never kept.
    void SetPrivateAnswer(bool v) { privateAnswer_ = v; }
    bool IsPrivateAnswer() const { return privateAnswer_; }

    int retryCount = 0;
    unsigned char noRetry = 0;

private:
    void ChooseServerUrl();
    void Finish();

    Kwd::Base::String docPath_;
    Kwd::Base::String redirectionUrl_;
    std::string logText_;
    bool privateAnswer_ = false;
};

// An image download; its answer lands in the image folder under a digest of its URL.
class CGostraNetHttpParamImg : public CGostraNetHttpParamBase {
public:
    CGostraNetHttpParamImg(int tId, const Kwd::Base::String& imgUrl);
    CGostraNetHttpParamImg(const CGostraNetHttpParamImg& other);
    result DecideRespPath();
    Kwd::Base::String GetImgUrl() const { return imgUrl_; }

    // The file name of an image URL in the cache: 40 hex digits of the URL's SHA-1.
    static Kwd::Base::String CacheNameOf(const Kwd::Base::String& url);

private:
    Kwd::Base::String imgUrl_;
};

// An application download, carried by the download agent.
class CGostraNetHttpParamApp : public CGostraNetHttpParamBase {
public:
    explicit CGostraNetHttpParamApp(const CGostraReqAppBase& request);
    CGostraNetHttpParamApp(const CGostraNetHttpParamApp& other) = default;
    result DecideRespPath();
    Kwd::Base::String GetAppId() const { return appId_; }
    Kwd::Base::String GetAppName() const { return appName_; }
    // Everything the agent is told of the download.
    const CGostraReqAppBase& App() const { return app_; }

private:
    Kwd::Base::String appUri_, appName_, appId_;
    CGostraReqAppBase app_;
};

// A new copy of a parameter by its kind (the caller's), or null for a parameter of no kind.
CGostraNetHttpParamBase* GostraCopyParam(const CGostraNetHttpParamBase& param);
