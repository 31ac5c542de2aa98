#pragma once

#include <memory>
#include <string>

#include "kwd/base/byte_buffer.h"
#include "kwd/net/http/http_session.h"
#include "music/request/request_event_listener.h"

class BaseRequestManager;
class TiXmlElement;
class TiXmlDocument;

// One web call: sends its URL over HTTP (GET, or POST with a form body), serves it from the
// file cache when asked, checks the reply's "status", follows redirects, re-sends after a
// time-out where that charges nobody twice, and ends with exactly one final callback
// followed by its own removal.
class BaseRequest : public Kwd::Net::Http::IHttpTransactionEventListener {
public:
    static constexpr int kMaxRedirects = 3;
    static constexpr int kMaxSends = 3;

    BaseRequest(const RequestData& data, BaseRequestManager* manager, bool checkStatus, bool reportProgress);
    ~BaseRequest() override;

    // Builds the URL and sends it; false when the request did not start.
    virtual bool Request() = 0;
    virtual bool RequestHeaderCompleted();
    virtual bool RequestProgress(Kwd::Base::ByteBuffer* part);
    // Parses and stores; true after OnRequestCompleted, false with `requestError` set.
    virtual bool RequestCompleted(Kwd::Base::ByteBuffer* body) = 0;
    virtual void RequestErrorOccurred();

    void SetRequestEventListener(const RequestEventListener& listeners) { listeners_ = listeners; }
    bool AddRequestEventListener(const IRequestEventListener& l) { return listeners_.Add(l); }
    void RemoveRequestEventListener(const IRequestEventListener& l) { listeners_.Remove(l); }
    void RemoveAllRequestEventListener() { listeners_.RemoveAll(); }
    bool ContainsRequestEventListener(const IRequestEventListener& l) const { return listeners_.Contains(l); }
    bool IsEmptyRequestEventListener() const { return listeners_.GetCount() == 0; }

    void SetCacheMode(bool on) { cacheMode_ = on; }
    void SetCacheDir(const Kwd::Base::String& dir) { cacheDir_ = dir; }
    Kwd::Base::String GetCacheDir() const { return cacheDir_; }
    // The cache file of a key: SHA-256 of the whole key in the file-name Base64 alphabet.
    bool GetCacheFilePath(const Kwd::Base::String& key, Kwd::Base::String& path) const;
    bool SaveToCache(const Kwd::Base::String& key, const Kwd::Base::ByteBuffer& body);
    Kwd::Base::ByteBuffer* LoadFromCacheN(const Kwd::Base::String& key);
    bool RemoveCacheFile(const Kwd::Base::String& key);
    // Empties the cache folder of its plain files (folders and hidden files stay); false when
    // the folder cannot be read.
    bool RemoveAllCacheFile();
    // How many cache files the folder keeps when the app trims it; 0 for a reply cache.
    int GetMaxCacheToManage() const { return maxCacheToManage_; }

    RequestType GetRequestType() const { return requestType_; }
    bool IsFinished() const { return finished_; }
    // The scheduler ends the call: true when it may be deleted now; false when it ends
    // itself, being in its final callback, or in a listener's call (after which it frees its
    // slot without another event).
    bool Cancel();
    const RequestData& GetRequestData() const { return requestData_; }

    // Calls that charge, change an account or carry a password are sent once: a time-out
    // never sends them again.
    static bool IsSentOnce(RequestType type);

    // Kwd::Net::Http::IHttpTransactionEventListener
    void OnTransactionReadyToRead(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int) override;
    void OnTransactionAborted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, Kwd::result r) override;
    void OnTransactionReadyToWrite(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int) override;
    void OnTransactionHeaderCompleted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&, int,
                                      bool) override;
    void OnTransactionCompleted(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&) override;
    void OnTransactionCertVerificationRequiredN(Kwd::Net::Http::HttpSession&, Kwd::Net::Http::HttpTransaction&,
                                                Kwd::Base::String* cert) override;

protected:
    // Sends `url` (with `postBody_` as a POST body when it is not empty).
    bool Request(const Kwd::Base::String& url);
    // Signs `url` for the user and sends it: GET with the signed query, or POST with the
    // signed pairs as the form body. False (and the error path) when signing failed.
    bool RequestSigned(const Kwd::Base::String& method, const Kwd::Base::String& url, const Kwd::Base::String& token,
                       const Kwd::Base::String& tokenSecret);
    void CloseRequest();
    // Ends the request: the error callback, then removal. Nothing of the object may be
    // touched afterwards.
    void Fail(RequestError error);
    // After a listener call: ends a call cancelled during it, silently; true when it did.
    bool EndIfCancelled();
    void NotifyRequestRemove();
    // The reply's root element when its "status" is "ok"; null with `requestError_` 1.
    TiXmlElement* OkRoot(TiXmlDocument& document, Kwd::Base::ByteBuffer* body);
    // The error kind of an HTTP status of 400 or above.
    virtual RequestError HttpStatusError(int status) const;
    // A 200 reply's header, before the listeners hear of it.
    virtual void OnReplyHeader(Kwd::Net::Http::HttpResponse&) {}
    // Header fields a call sends beyond Accept-Charset (and a POST's own).
    virtual Kwd::result AddHeaderFields(Kwd::Net::Http::HttpHeader&) { return Kwd::E_SUCCESS; }

    RequestType requestType_ = REQUEST_NONE;
    RequestData requestData_;
    BaseRequestManager* manager_;
    RequestEventListener listeners_;
    Kwd::Base::String url_;
    Kwd::Base::String postBody_;
    RequestError requestError_ = REQUEST_ERROR_SERVER;
    long receivedLength_ = 0;
    long contentLength_ = 0;
    bool finished_ = false;

private:
    bool RequestGet();
    bool RequestPost();
    bool Send(bool post);
    void FollowRedirect(Kwd::Net::Http::HttpTransaction& transaction);
    bool RedirectAllowed(const std::string& target) const;
    bool StoreServerError(Kwd::Base::ByteBuffer& body);
    void FinishWith(Kwd::Base::ByteBuffer* body);

    bool checkStatus_;
    bool reportProgress_;
    bool cacheMode_ = false;
    Kwd::Base::String cacheDir_;
    int maxCacheToManage_ = 0;
    bool delivering_ = false;  // a listener is being called with a header or progress event
    bool cancelled_ = false;   // cancelled during that call
    bool signed_ = false;
    std::string origin_;  // scheme://host:port of the first send of a signed or POST call
    int redirectCount_ = 0;
    int sendCount_ = 0;
    std::string body_;
    std::unique_ptr<Kwd::Net::Http::HttpSession> session_;
};
