#pragma once

#include "kwd/base/string.h"
#include "protocol/gostra_protocol_types.h"

// The store's settings: loaded from /Home/GostraConfig.ini (section [Gostra]) and held in
// memory. Only what the network engine reads is here.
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
    // The store hub's host (and port), which the Wi-Fi probe reaches.
    Kwd::Base::String GetHubUrl() const { return hubUrl_; }
    // The production image server's host name and the staging image server's base URL
    // (ending in "/"), for rewriting image URLs under staging.
    Kwd::Base::String GetImgHostName() const { return imgHostName_; }
    Kwd::Base::String GetStgImgBaseUrl() const { return stgImgBaseUrl_; }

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
    bool retainCache = false;
    bool usingWifi = false;
    int netConnectionType = 1;
    int cacheSize = 5120;  // KiB
    int debugMode = 0;

private:
    Kwd::Base::String docFolder_{L"/Home/Doc/"};
    Kwd::Base::String imgFolder_{L"/Home/Img/"};
    Kwd::Base::String appFolder_{L"/Home/App/"};
    Kwd::Base::String tempFolder_{L"/Home/Temp/"};
    Kwd::Base::String hostAddr_, docHostAddr_, stgUdcDocAddr_, stgFreeDocAddr_, appHostAddr_;
    Kwd::Base::String imgHostName_, stgImgBaseUrl_, hubUrl_, adPrefHost_;
};
