#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kwd/base/object.h"
#include "kwd/base/string.h"
#include "protocol/gostra_protocol_types.h"

// The store's request objects: what a screen asks of the network, before it is encoded.

// A request's parameters in the order they are sent: names and values as UTF-8.
using GostraParamMap = std::vector<std::pair<std::string, std::string>>;

// Parameters whose values are secrets (passwords, card, prepaid and identity numbers): such a
// request is encoded in memory only and its values never reach a log.
bool GostraIsSecretParamName(const std::string& name);

class CGostraReqBase : public Kwd::Base::Object {
public:
    CGostraReqBase() = default;
    explicit CGostraReqBase(int requestId) : requestId_(requestId) {}
    void SetTransactionId(int tId) { transactionId_ = tId; }
    int GetTransactionId() const { return transactionId_; }
    int GetRequestId() const { return requestId_; }

private:
    int transactionId_ = 0;
    int requestId_ = 0;
};

class CGostraReqSpecBase : public CGostraReqBase {
public:
    CGostraReqSpecBase() = default;
    void SetFunctionId(EGostraXmlFunctionId id);
    EGostraXmlFunctionId GetFunctionId() const { return functionId_; }
    const std::string& GetFunctionName() const { return functionName_; }
    void SetSecureConnection(bool secure) { secureConnection = secure; }
    // A new map, the caller's: the common parameters, then the request's own.
    std::unique_ptr<GostraParamMap> GetParamMapN() const;
    // True when any parameter is a secret (GostraIsSecretParamName).
    bool HoldsSecrets() const;

    bool secureConnection = false;

protected:
    virtual void AddOwnParams(GostraParamMap& map) const { (void)map; }
    static void Add(GostraParamMap& map, const char* name, const Kwd::Base::String& value);
    static void Add(GostraParamMap& map, const char* name, int value);
    static void Add(GostraParamMap& map, const char* name, bool value);

private:
    EGostraXmlFunctionId functionId_ = static_cast<EGostraXmlFunctionId>(0);
    std::string functionName_;
};

class CGostraReqImgBase : public CGostraReqBase {
public:
    CGostraReqImgBase() = default;
    CGostraReqImgBase(const Kwd::Base::String& url, int requestId) : CGostraReqBase(requestId), url_(url) {}
    void SetImgUrl(const Kwd::Base::String& url) { url_ = url; }
    Kwd::Base::String GetImgUrl() const { return url_; }
    // The most bytes the file may have; a longer one is abandoned as it arrives (0: no bound).
    void SetMaxBytes(long long bytes) { maxBytes_ = bytes; }
    long long GetMaxBytes() const { return maxBytes_; }

private:
    Kwd::Base::String url_;
    long long maxBytes_ = 0;
};

// Application downloads go to the download agent, whose link is not part of this engine yet;
// the request carries what the agent would need.
class CGostraReqAppBase : public CGostraReqBase {
public:
    void SetAppId(const Kwd::Base::String& v) { appId_ = v; }
    void SetAppName(const Kwd::Base::String& v) { appName_ = v; }
    void SetAppUri(const Kwd::Base::String& v) { appUri_ = v; }
    Kwd::Base::String GetAppId() const { return appId_; }
    Kwd::Base::String GetAppName() const { return appName_; }
    Kwd::Base::String GetAppUri() const { return appUri_; }

private:
    Kwd::Base::String appId_, appName_, appUri_;
};

class CGostraReqUpgradeBase : public CGostraReqBase {};

// The credit-card registration request that login and join-register extend: its card
// parameters go empty with them.
class CGostraReqSpecCreditCardRegister : public CGostraReqSpecBase {
protected:
    void AddOwnParams(GostraParamMap& map) const override;
};

class CGostraReqSpecLogin : public CGostraReqSpecCreditCardRegister {
public:
    CGostraReqSpecLogin();
    void SetEmailId(const Kwd::Base::String& v) { emailId_ = v; }
    void SetPassword(const Kwd::Base::String& v) { password_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetReqCardInfo(bool v) { reqCardInfo_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String emailId_, password_, imei_;
    bool reqCardInfo_ = false;
};

class CGostraReqSpecJoinRegister : public CGostraReqSpecCreditCardRegister {
public:
    CGostraReqSpecJoinRegister();
    void SetEmailId(const Kwd::Base::String& v) { emailId_ = v; }
    void SetPassword(const Kwd::Base::String& v) { password_ = v; }
    void SetRePassword(const Kwd::Base::String& v) { rePassword_ = v; }
    void SetBirthYear(const Kwd::Base::String& v) { birthYear_ = v; }
    void SetBirthMonth(const Kwd::Base::String& v) { birthMonth_ = v; }
    void SetBirthDay(const Kwd::Base::String& v) { birthDay_ = v; }
    void SetUserId(const Kwd::Base::String& v) { userId_ = v; }
    void SetEmailCheck(bool v) { emailCheck_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String emailId_, password_, rePassword_, birthYear_, birthMonth_, birthDay_, userId_;
    bool emailCheck_ = false;
};

class CGostraReqSpecProductList : public CGostraReqSpecBase {
public:
    void SetContentType(EGostraXmlContentTypeAttr v) { contentType_ = v; }
    void SetStartNum(int v) { startNum_ = v; }
    void SetEndNum(int v) { endNum_ = v; }
    void SetImgSize(int width, int height)
    {
        imgWidth_ = width;
        imgHeight_ = height;
    }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    EGostraXmlContentTypeAttr contentType_ = EGOSTRA_CONTENT_ALL;
    int startNum_ = 1, endNum_ = 15, imgWidth_ = 0, imgHeight_ = 0;
};

// The country search: which store serves the phone's country.
class CGostraReqSpecCountrySearch : public CGostraReqSpecBase {
public:
    CGostraReqSpecCountrySearch();
    void SetLatestCountryCode(const Kwd::Base::String& v) { latestCountryCode_ = v; }
    void SetMnc(const Kwd::Base::String& v) { mnc_ = v; }
    void SetCsc(const Kwd::Base::String& v) { csc_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String latestCountryCode_, mnc_, csc_;
};

class CGostraReqSpecCountrySearchEx : public CGostraReqSpecCountrySearch {
public:
    CGostraReqSpecCountrySearchEx();
    void SetWhoAmI(const Kwd::Base::String& v) { whoAmI_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String whoAmI_;
};

class CGostraReqSpecTermInformation : public CGostraReqSpecBase {
public:
    CGostraReqSpecTermInformation();
    void SetFlag(int v) { flag_ = v; }
    void SetFileFlag(int v) { fileFlag_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    int flag_ = 0;
    int fileFlag_ = 0;
};

class CGostraReqSpecCheckAppUpgrade : public CGostraReqSpecBase {
public:
    CGostraReqSpecCheckAppUpgrade();
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetPreloadApp(const Kwd::Base::String& v) { preloadApp_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String imei_, preloadApp_;
};

// The URL of a replacement configuration.
class CGostraReqSpecGetQdvConfiguration : public CGostraReqSpecBase {
public:
    CGostraReqSpecGetQdvConfiguration();
    void SetConfigurationId(const Kwd::Base::String& v) { configurationId_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String configurationId_;
};

class CGostraReqSpecSmartEnable : public CGostraReqSpecBase {
public:
    CGostraReqSpecSmartEnable();
    void SetSmartEnable(bool v) { enable_ = v; }
    void SetGender(bool v) { gender_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    bool enable_ = false;
    bool gender_ = false;
};

class CGostraReqSpecRegisterWebOTAService : public CGostraReqSpecBase {
public:
    CGostraReqSpecRegisterWebOTAService();
    void SetRegId(const Kwd::Base::String& v) { regId_ = v; }
    void SetDeviceOSType(int v) { osType_ = v; }
    void SetDeviceOSVersion(const Kwd::Base::String& v) { osVersion_ = v; }
    void SetImei(const Kwd::Base::String& v) { imei_ = v; }
    void SetEmailId(const Kwd::Base::String& v) { emailId_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String regId_, osVersion_, imei_, emailId_;
    int osType_ = 0;
};

class CGostraReqSpecDeRegisterWebOTAService : public CGostraReqSpecBase {
public:
    CGostraReqSpecDeRegisterWebOTAService();
    void SetRegId(const Kwd::Base::String& v) { regId_ = v; }

protected:
    void AddOwnParams(GostraParamMap& map) const override;

private:
    Kwd::Base::String regId_;
};
