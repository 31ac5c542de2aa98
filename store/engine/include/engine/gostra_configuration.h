#pragma once

#include "kwd/base/string.h"
#include "protocol/gostra_protocol_types.h"

// The store's settings: loaded from /Home/GostraConfig.ini (section [Gostra]) and held in
// memory. A setter with `save` writes the file first (the registry replaces it whole, so a
// cut leaves the old file or the new one) and changes memory only when that worked.
class CGostraConfiguration {
public:
    static constexpr const wchar_t* kConfigPath = L"/Home/GostraConfig.ini";

    // E_FILE_NOT_FOUND without the file: the store cannot reach its servers without it.
    result Construct();

    Kwd::Base::String GetDocFolder() const { return docFolder_; }
    Kwd::Base::String GetImgFolder() const { return imgFolder_; }
    Kwd::Base::String GetAppFolder() const { return appFolder_; }
    Kwd::Base::String GetTempFolder() const { return tempFolder_; }
    Kwd::Base::String GetHostAddr() const { return hostAddr_; }
    Kwd::Base::String GetDocHostAddr() const { return docHostAddr_; }
    Kwd::Base::String GetStgUdcDocAddr() const { return stgUdcDocAddr_; }
    Kwd::Base::String GetStgFreeDocAddr() const { return stgFreeDocAddr_; }
    Kwd::Base::String GetAppHostAddr() const { return appHostAddr_; }
    // The SIM's mobile country code as text ("" without a SIM).
    Kwd::Base::String GetMcc() const;
    // The ad-preference server's host (and port).
    Kwd::Base::String GetAdPrefHost() const { return adPrefHost_; }
    // The store's web site, whose product pages the comments link to.
    Kwd::Base::String GetStoreWebHost() const { return storeWebHost_; }
    // The store application's own id on the phone, whose badge counts the offered updates.
    Kwd::Base::String GetStoreAppId() const { return storeAppId_; }
    // The store's app at an SNS provider (Facebook, or Twitter when `twitter`): installation
    // settings, empty when not set.
    Kwd::Base::String GetSnsConsumerKey(bool twitter) const { return twitter ? twitterKey_ : facebookKey_; }
    Kwd::Base::String GetSnsConsumerSecret(bool twitter) const { return twitter ? twitterSecret_ : facebookSecret_; }
    // The store hub's host (and port), which the Wi-Fi probe reaches.
    Kwd::Base::String GetHubUrl() const { return hubUrl_; }
    // The production image server's host name and the staging image server's base URL
    // (ending in "/"), for rewriting image URLs under staging.
    Kwd::Base::String GetImgHostName() const { return imgHostName_; }
    Kwd::Base::String GetStgImgBaseUrl() const { return stgImgBaseUrl_; }

    // The device's values.
    Kwd::Base::String GetImei() const;
    Kwd::Base::String GetModel() const;
    Kwd::Base::String GetMnc() const;
    Kwd::Base::String GetCsc() const;
    Kwd::Base::String GetImsi() const;
    // The SIM's own number and codes: empty without a SIM or where it reports none.
    Kwd::Base::String GetMsisdn() const;
    // The SIM's operator ("" without a SIM).
    Kwd::Base::String GetOperatorName() const;
    Kwd::Base::String GetRealMcc() const;
    Kwd::Base::String GetRealMnc() const;

    Kwd::Base::String GetLastMcc() const { return lastMcc_; }
    Kwd::Base::String GetLastMnc() const { return lastMnc_; }
    Kwd::Base::String GetLastCsc() const { return lastCsc_; }
    Kwd::Base::String GetPrevMcc() const { return prevMcc_; }
    Kwd::Base::String GetPrevMnc() const { return prevMnc_; }
    Kwd::Base::String GetPrevCsc() const { return prevCsc_; }
    Kwd::Base::String GetCachedHostAddr() const { return cachedHostAddr_; }
    // The store's own package version ("" when the package manager does not know it).
    Kwd::Base::String GetGostraVersion() const;
    Kwd::Base::String GetGostraConfigId() const { return configId_; }
    Kwd::Base::String GetLastCountryCode() const { return lastCountryCode_; }
    Kwd::Base::String GetDisclaimerVersion() const { return disclaimerVersion_; }
    Kwd::Base::String GetCurrentTermsVersion() const { return currentTermsVersion_; }
    Kwd::Base::String GetFlexibleTab() const { return flexibleTab_; }
    Kwd::Base::String GetInitialAppId() const { return initialAppId_; }
    Kwd::Base::String GetInitialCategoryId() const { return initialCategoryId_; }
    Kwd::Base::String GetInitialProductSetId() const { return initialProductSetId_; }
    Kwd::Base::String GetNotificationPopupShowSet() const { return notificationPopupShowSet_; }
    // The last promotion banner shown, each value "first;second".
    Kwd::Base::String GetLastBannerProductId() const { return lastBannerProductId_; }
    Kwd::Base::String GetLastBannerImgUrl() const { return lastBannerImgUrl_; }
    Kwd::Base::String GetLastBannerType() const { return lastBannerType_; }
    Kwd::Base::String GetLastBannerTitle() const { return lastBannerTitle_; }
    Kwd::Base::String GetUserId() const { return userId_; }
    Kwd::Base::String GetLastLoginId() const { return lastLoginId_; }

    bool SetCachedHostAddr(const Kwd::Base::String& v, bool save);
    bool SetLastMcc(const Kwd::Base::String& v, bool save);
    bool SetLastMnc(const Kwd::Base::String& v, bool save);
    bool SetLastCsc(const Kwd::Base::String& v, bool save);
    bool SetLastCountryCode(const Kwd::Base::String& v, bool save);
    bool SetLastCountryFree(bool v, bool save);
    bool SetCurrencyUnitPreceding(bool v, bool save);
    bool SetCurrencyUnitHasPenny(bool v, bool save);
    bool SetCurrencyUnitDivision(bool v, bool save);
    bool SetSnsServiceCapability(int v, bool save);
    bool SetDisclaimerVersion(const Kwd::Base::String& v, bool save);
    bool SetMiniMode(bool v, bool save);
    bool SetAutoLogin(bool v, bool save);
    bool SetSizeLimitation(int megabytes, bool save);
    bool SetFreeTabPreceding(bool v, bool save);
    bool SetFlexibleTab(const Kwd::Base::String& v, bool save);
    bool SetNotificationPopupShowSet(const Kwd::Base::String& v, bool save);
    bool SetDoNotShowZirozuvIdirNoti(bool v, bool save);
    bool SetIsTransferGostraConfig(bool v, bool save);

    bool SetHostAddr(const Kwd::Base::String& v)
    {
        hostAddr_ = v;
        docHostAddr_ = v;
        return true;
    }
    bool SetStartupMode(int mode)
    {
        startMode = mode;
        return true;
    }
    bool SetInitialAppId(const Kwd::Base::String& v)
    {
        initialAppId_ = v;
        return true;
    }
    bool SetInitialCategoryId(const Kwd::Base::String& v)
    {
        initialCategoryId_ = v;
        return true;
    }
    bool SetInitialProductSetId(const Kwd::Base::String& v)
    {
        initialProductSetId_ = v;
        return true;
    }
    bool SetUserId(const Kwd::Base::String& v)
    {
        userId_ = v;
        return true;
    }
    bool SetLastLoginId(const Kwd::Base::String& v)
    {
        lastLoginId_ = v;
        return true;
    }
    bool SetIranDebitUrl(const Kwd::Base::String& v)
    {
        iranDebitUrl_ = v;
        return true;
    }
    Kwd::Base::String GetIranDebitUrl() const { return iranDebitUrl_; }
    // Scheme and host of the servers of the terms documents and of the static content.
    Kwd::Base::String GetTermsServer() const { return termsServer_; }
    // The Korean phone-bill provider's terms page (setting "KoreanPhoneBillTermsUrl").
    Kwd::Base::String GetKoreanPhoneBillTermsUrl() const { return koreanPhoneBillTermsUrl_; }
    Kwd::Base::String GetStaticContentServer() const { return staticContentServer_; }
    void SetMinPrice(double v) { minPrice = v; }
    void SetLoggedIn(bool v) { loggedIn = v; }
    void SetLoginConfirmed(bool v) { loginConfirmed = v; }
    void SetRealAge(int v) { realAge = v; }
    void SetNameAuth(bool v) { nameAuth = v; }
    void SetSmartEnable(bool v) { smartEnable = v; }
    void SetGender(int v) { gender = v; }
    void SetCreditCardInfoNeeded(bool v) { creditCardInfoNeeded = v; }
    void SetWebOTADownloadEnabled(bool v) { webOtaDownloadEnabled = v; }
    void SetAddMobEnable(bool v) { addMobEnable = v; }
    // Whether the user chose to see ads; not saved (a new run starts from true).
    void SetAdPrefEnableSelected(bool v) { adPrefEnableSelected = v; }
    // With `save`, written to the file first (false, memory unchanged, when that fails).
    bool SetGostraDebugMode(int mode, bool save);

    // The default configuration of the application's resources in place of the file,
    // reloaded.
    result RevertToDefault();
    // Puts `source` in place of the configuration file: copied beside it, then renamed over
    // it, so that a cut at any step leaves the old file or the new one (Load finishes a
    // rename that a cut interrupted).
    static result ReplaceFile(const Kwd::Base::String& source);
    // Copies the configuration file to `destination` without its secrets (the SNS consumer
    // keys): drafted at `draft`, a private path of the same root, stripped there, then moved.
    static result CopyWithoutSecrets(const Kwd::Base::String& draft, const Kwd::Base::String& destination);

    void SetStagingEnable(bool v) { stagingEnabled = v; }
    bool SetMiniMode(bool v)
    {
        miniMode = v;
        return true;
    }
    bool SetFreeStore(bool v)
    {
        freeStore = v;
        return true;
    }
    void SetCacheSize(int kib) { cacheSize = kib; }
    bool SetRetainCache(bool v)
    {
        retainCache = v;
        return true;
    }
    bool SetUsingWifi(bool v)
    {
        usingWifi = v;
        return true;
    }
    bool SetNetConnectionType(int type)
    {
        netConnectionType = type;
        return true;
    }

    bool stagingEnabled = false;
    bool miniMode = false;
    bool freeStore = false;
    // The phone came with the store's applications installed.
    bool preDeployment = false;
    // Card requests of this phone are the store's test purchases (testPurchaseYn "Y").
    bool testPurchase = false;
    bool retainCache = false;
    bool usingWifi = false;
    int netConnectionType = 1;
    int cacheSize = 5120;  // KiB
    int debugMode = 0;
    int startMode = 0;
    bool loggedIn = false;
    bool loginConfirmed = false;
    bool autoLogin = false;
    bool lastCountryFree = false;
    bool currencyUnitPreceding = false;
    bool currencyUnitHasPenny = false;
    bool currencyUnitDivision = false;
    bool freeTabPreceding = false;
    bool doNotShowZirozuvIdirNoti = false;
    bool transferGostraConfig = false;
    bool rightToLeftLanguage = false;
    bool creditCardInfoNeeded = false;
    bool webOtaDownloadEnabled = false;
    bool addMobEnable = false;
    bool adPrefEnableSelected = true;
    bool nameAuth = false;
    bool smartEnable = false;
    int snsServiceCapability = 0;
    int sizeLimitation = 0;  // megabytes, 0 for none
    int realAge = -1;
    int gender = 2;
    double minPrice = 0;

private:
    // Writes one entry of the file; false when the file could not be replaced.
    bool Save(const wchar_t* key, const Kwd::Base::String& value) const;
    bool Save(const wchar_t* key, int value) const;
    result Load();

    Kwd::Base::String termsServer_, staticContentServer_, koreanPhoneBillTermsUrl_;
    Kwd::Base::String lastMcc_, lastMnc_, lastCsc_, prevMcc_, prevMnc_, prevCsc_, cachedHostAddr_, configId_;
    Kwd::Base::String lastCountryCode_, disclaimerVersion_, currentTermsVersion_, flexibleTab_;
    Kwd::Base::String lastBannerProductId_, lastBannerImgUrl_, lastBannerType_, lastBannerTitle_;
    Kwd::Base::String initialAppId_, initialCategoryId_, initialProductSetId_, notificationPopupShowSet_;
    Kwd::Base::String userId_, lastLoginId_, iranDebitUrl_;
    Kwd::Base::String docFolder_{L"/Home/Doc/"};
    Kwd::Base::String imgFolder_{L"/Home/Img/"};
    Kwd::Base::String appFolder_{L"/Home/App/"};
    Kwd::Base::String tempFolder_{L"/Home/Temp/"};
    Kwd::Base::String hostAddr_, docHostAddr_, stgUdcDocAddr_, stgFreeDocAddr_, appHostAddr_;
    Kwd::Base::String imgHostName_, stgImgBaseUrl_, hubUrl_, adPrefHost_, storeWebHost_, storeAppId_;
    Kwd::Base::String facebookKey_, facebookSecret_, twitterKey_, twitterSecret_;
};
