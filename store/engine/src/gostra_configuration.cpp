#include "engine/gostra_configuration.h"

#include "kwd/io/registry.h"
#include "kwd/app/application.h"
#include "kwd/app/package_manager.h"
#include "kwd/io/file.h"
#include "kwd/log.h"
#include "kwd/system/info.h"
#include "kwd/telephony/sim_info.h"

namespace {

const Kwd::Base::String kSection(L"Gostra");
// Entries no copy of the file outside the application may hold.
const wchar_t* const kSecretEntries[] = {L"FacebookConsumerKey", L"FacebookConsumerSecret", L"TwitterConsumerKey",
                                         L"TwitterConsumerSecret"};

void ReadText(const Kwd::Io::Registry& registry, const wchar_t* key, Kwd::Base::String& value)
{
    Kwd::Base::String read;
    if (!IsFailed(registry.GetValue(kSection, Kwd::Base::String(key), read))) {
        value = read;
    }
}

void ReadInt(const Kwd::Io::Registry& registry, const wchar_t* key, int& value)
{
    int read = 0;
    if (!IsFailed(registry.GetValue(kSection, Kwd::Base::String(key), read))) {
        value = read;
    }
}

void ReadFlag(const Kwd::Io::Registry& registry, const wchar_t* key, bool& value)
{
    int read = value ? 1 : 0;
    ReadInt(registry, key, read);
    value = read != 0;
}

}  // namespace

result CGostraConfiguration::Construct() { return Load(); }

result CGostraConfiguration::Load()
{
    // A replacement cut after the old file went and before the new one took its name.
    if (!Kwd::Io::File::IsFileExist(Kwd::Base::String(kConfigPath)) &&
        Kwd::Io::File::IsFileExist(Kwd::Base::String(L"/Home/GostraConfig.ini.new"))) {
        Kwd::Io::File::Move(Kwd::Base::String(L"/Home/GostraConfig.ini.new"), Kwd::Base::String(kConfigPath));
    }
    Kwd::Io::Registry registry;
    result r = registry.Construct(Kwd::Base::String(kConfigPath), false);
    if (IsFailed(r)) {
        return r;
    }
    ReadText(registry, L"DocFolder", docFolder_);
    ReadText(registry, L"ImgFolder", imgFolder_);
    ReadText(registry, L"AppFolder", appFolder_);
    ReadText(registry, L"TempFolder", tempFolder_);
    ReadText(registry, L"HostAddr", hostAddr_);
    ReadText(registry, L"DocHostAddr", docHostAddr_);
    ReadText(registry, L"StgUdcDocAddr", stgUdcDocAddr_);
    ReadText(registry, L"StgFreeDocAddr", stgFreeDocAddr_);
    ReadText(registry, L"AppHostAddr", appHostAddr_);
    ReadText(registry, L"ImgHostName", imgHostName_);
    ReadText(registry, L"StgImgBaseUrl", stgImgBaseUrl_);
    ReadText(registry, L"HubUrl", hubUrl_);
    ReadText(registry, L"AdPrefHost", adPrefHost_);
    ReadText(registry, L"StoreWebHost", storeWebHost_);
    ReadText(registry, L"StoreAppId", storeAppId_);
    ReadText(registry, L"FacebookConsumerKey", facebookKey_);
    ReadText(registry, L"FacebookConsumerSecret", facebookSecret_);
    ReadText(registry, L"TwitterConsumerKey", twitterKey_);
    ReadText(registry, L"TwitterConsumerSecret", twitterSecret_);
    ReadFlag(registry, L"Staging", stagingEnabled);
    ReadFlag(registry, L"MiniMode", miniMode);
    ReadFlag(registry, L"FreeStore", freeStore);
    ReadFlag(registry, L"PreDeployment", preDeployment);
    ReadFlag(registry, L"TestPurchase", testPurchase);
    ReadText(registry, L"TermsServer", termsServer_);
    ReadText(registry, L"KoreanPhoneBillTermsUrl", koreanPhoneBillTermsUrl_);
    ReadText(registry, L"StaticContentServer", staticContentServer_);
    ReadFlag(registry, L"RetainCache", retainCache);
    ReadInt(registry, L"CacheSize", cacheSize);
    ReadInt(registry, L"DebugMode", debugMode);
    ReadText(registry, L"LastMcc", lastMcc_);
    ReadText(registry, L"LastMnc", lastMnc_);
    ReadText(registry, L"LastCsc", lastCsc_);
    ReadText(registry, L"PrevMcc", prevMcc_);
    ReadText(registry, L"PrevMnc", prevMnc_);
    ReadText(registry, L"PrevCsc", prevCsc_);
    ReadText(registry, L"CachedHostAddr", cachedHostAddr_);
    ReadText(registry, L"GostraConfigId", configId_);
    ReadText(registry, L"LastCountryCode", lastCountryCode_);
    ReadText(registry, L"DisclaimerVersion", disclaimerVersion_);
    ReadText(registry, L"TermsVersion", currentTermsVersion_);
    ReadText(registry, L"FlexibleTab", flexibleTab_);
    ReadText(registry, L"LastBannerProductId", lastBannerProductId_);
    ReadText(registry, L"LastBannerImgUrl", lastBannerImgUrl_);
    ReadText(registry, L"LastBannerType", lastBannerType_);
    ReadText(registry, L"LastBannerTitle", lastBannerTitle_);
    ReadText(registry, L"NotificationPopupShowSet", notificationPopupShowSet_);
    ReadFlag(registry, L"AutoLogin", autoLogin);
    ReadFlag(registry, L"UsingWifi", usingWifi);
    ReadFlag(registry, L"LastCountryFree", lastCountryFree);
    ReadFlag(registry, L"CurrencyUnitPreceding", currencyUnitPreceding);
    ReadFlag(registry, L"CurrencyUnitHasPenny", currencyUnitHasPenny);
    ReadFlag(registry, L"CurrencyUnitDivision", currencyUnitDivision);
    ReadFlag(registry, L"FreeTabPreceding", freeTabPreceding);
    ReadFlag(registry, L"DoNotShowZirozuvIdirNoti", doNotShowZirozuvIdirNoti);
    ReadFlag(registry, L"TransferGostraConfig", transferGostraConfig);
    ReadFlag(registry, L"RightToLeft", rightToLeftLanguage);
    ReadInt(registry, L"SnsServiceCapability", snsServiceCapability);
    ReadInt(registry, L"SizeLimitation", sizeLimitation);
    return E_SUCCESS;
}

namespace {

// A number the SIM reports, as text; empty without a SIM or when it reports none.
Kwd::Base::String SimNumber(int (Kwd::Telephony::SimInfo::*value)() const)
{
    Kwd::Telephony::SimInfo sim;
    Kwd::Base::String text;
    if (!IsFailed(sim.Construct()) && (sim.*value)() >= 0) {
        text.Append((sim.*value)());
    }
    return text;
}

}  // namespace

Kwd::Base::String CGostraConfiguration::GetRealMcc() const { return SimNumber(&Kwd::Telephony::SimInfo::GetMcc); }

Kwd::Base::String CGostraConfiguration::GetRealMnc() const { return SimNumber(&Kwd::Telephony::SimInfo::GetMnc); }

Kwd::Base::String CGostraConfiguration::GetMcc() const { return GetRealMcc(); }

Kwd::Base::String CGostraConfiguration::GetMsisdn() const
{
    Kwd::Telephony::SimInfo sim;
    return IsFailed(sim.Construct()) ? Kwd::Base::String() : sim.GetPhoneNumber();
}

namespace {

Kwd::Base::String SystemText(const wchar_t* key)
{
    Kwd::Base::String value;
    Kwd::System::SystemInfo::GetValue(Kwd::Base::String(key), value);
    return value;
}

}  // namespace

Kwd::Base::String CGostraConfiguration::GetImei() const
{
    Kwd::Base::String imei;
    Kwd::System::SystemInfo::GetImei(imei);
    return imei;
}

Kwd::Base::String CGostraConfiguration::GetModel() const { return SystemText(L"ModelName"); }

Kwd::Base::String CGostraConfiguration::GetCsc() const { return SystemText(L"CSC"); }

Kwd::Base::String CGostraConfiguration::GetMnc() const { return GetRealMnc(); }

Kwd::Base::String CGostraConfiguration::GetOperatorName() const
{
    Kwd::Telephony::SimInfo sim;
    return IsFailed(sim.Construct()) ? Kwd::Base::String() : sim.GetOperatorName();
}

Kwd::Base::String CGostraConfiguration::GetImsi() const
{
    Kwd::Telephony::SimInfo sim;
    return IsFailed(sim.Construct()) ? Kwd::Base::String() : sim.GetImsi();
}

Kwd::Base::String CGostraConfiguration::GetGostraVersion() const
{
    Kwd::App::Application* app = Kwd::App::Application::GetInstance();
    Kwd::Base::String version;
    if (app == nullptr) {
        return version;
    }
    struct NoEvents : Kwd::App::IPackageEventListener {
        void OnPackageInstallCompleted(const Kwd::App::AppId&, Kwd::App::PackageType,
                                       Kwd::App::PackageErrorType) override
        {}
        void OnPackageInstalling(const Kwd::App::AppId&, Kwd::App::PackageType, int) override {}
    } listener;
    Kwd::App::PackageManager packages;
    if (!IsFailed(packages.Construct(listener))) {
        packages.GetPackageVersion(Kwd::App::PACKAGE_TYPE_APP, app->GetAppId(), version);
    }
    return version;
}

bool CGostraConfiguration::Save(const wchar_t* key, const Kwd::Base::String& text) const
{
    // The file holds no value that ends blank: a blank one (the " " that marks a cleared host
    // or disclaimer, which every reader trims) is kept empty.
    Kwd::Base::String value = text;
    value.Trim();
    if (!value.IsEmpty()) {
        value = text;
    }
    Kwd::Io::Registry registry;
    result r = registry.Construct(Kwd::Base::String(kConfigPath), true);
    if (!IsFailed(r) && IsFailed(registry.SetValue(kSection, Kwd::Base::String(key), value))) {
        r = registry.AddSection(kSection);
        r = registry.AddValue(kSection, Kwd::Base::String(key), value);
    }
    if (!IsFailed(r)) {
        r = registry.Flush();
    }
    return !IsFailed(r);
}

bool CGostraConfiguration::Save(const wchar_t* key, int value) const
{
    Kwd::Base::String text;
    text.Append(value);
    return Save(key, text);
}

namespace {

template <typename T>
bool Store(bool saved, T& field, const T& value)
{
    if (saved) {
        field = value;
    }
    return saved;
}

}  // namespace

#define GOSTRA_SAVED_TEXT(Setter, key, field)                                \
    bool CGostraConfiguration::Setter(const Kwd::Base::String& v, bool save) \
    {                                                                        \
        return Store(!save || Save(key, v), field, v);                       \
    }
#define GOSTRA_SAVED_FLAG(Setter, key, field) \
    bool CGostraConfiguration::Setter(bool v, bool save) { return Store(!save || Save(key, v ? 1 : 0), field, v); }

GOSTRA_SAVED_TEXT(SetCachedHostAddr, L"CachedHostAddr", cachedHostAddr_)
GOSTRA_SAVED_TEXT(SetLastMcc, L"LastMcc", lastMcc_)
GOSTRA_SAVED_TEXT(SetLastMnc, L"LastMnc", lastMnc_)
GOSTRA_SAVED_TEXT(SetLastCsc, L"LastCsc", lastCsc_)
GOSTRA_SAVED_TEXT(SetLastCountryCode, L"LastCountryCode", lastCountryCode_)
GOSTRA_SAVED_TEXT(SetDisclaimerVersion, L"DisclaimerVersion", disclaimerVersion_)
GOSTRA_SAVED_TEXT(SetFlexibleTab, L"FlexibleTab", flexibleTab_)
GOSTRA_SAVED_TEXT(SetNotificationPopupShowSet, L"NotificationPopupShowSet", notificationPopupShowSet_)
GOSTRA_SAVED_FLAG(SetLastCountryFree, L"LastCountryFree", lastCountryFree)
GOSTRA_SAVED_FLAG(SetCurrencyUnitPreceding, L"CurrencyUnitPreceding", currencyUnitPreceding)
GOSTRA_SAVED_FLAG(SetCurrencyUnitHasPenny, L"CurrencyUnitHasPenny", currencyUnitHasPenny)
GOSTRA_SAVED_FLAG(SetCurrencyUnitDivision, L"CurrencyUnitDivision", currencyUnitDivision)
GOSTRA_SAVED_FLAG(SetMiniMode, L"MiniMode", miniMode)
GOSTRA_SAVED_FLAG(SetAutoLogin, L"AutoLogin", autoLogin)
GOSTRA_SAVED_FLAG(SetFreeTabPreceding, L"FreeTabPreceding", freeTabPreceding)
GOSTRA_SAVED_FLAG(SetDoNotShowZirozuvIdirNoti, L"DoNotShowZirozuvIdirNoti", doNotShowZirozuvIdirNoti)
GOSTRA_SAVED_FLAG(SetIsTransferGostraConfig, L"TransferGostraConfig", transferGostraConfig)

bool CGostraConfiguration::SetSnsServiceCapability(int v, bool save)
{
    return Store(!save || Save(L"SnsServiceCapability", v), snsServiceCapability, v);
}

bool CGostraConfiguration::SetGostraDebugMode(int mode, bool save)
{
    return Store(!save || Save(L"DebugMode", mode), debugMode, mode);
}

bool CGostraConfiguration::SetSizeLimitation(int megabytes, bool save)
{
    return Store(!save || Save(L"SizeLimitation", megabytes), sizeLimitation, megabytes);
}

namespace {

const wchar_t* const kFreshConfigPath = L"/Home/GostraConfig.ini.new";

}  // namespace

result CGostraConfiguration::CopyWithoutSecrets(const Kwd::Base::String& draft, const Kwd::Base::String& destination)
{
    Kwd::Io::File::Remove(draft);
    result r = Kwd::Io::File::Copy(Kwd::Base::String(kConfigPath), draft, false);
    if (!IsFailed(r)) {
        Kwd::Io::Registry copy;
        r = copy.Construct(draft, false);
        for (const wchar_t* entry : kSecretEntries) {
            if (!IsFailed(r)) {
                copy.RemoveValue(kSection, Kwd::Base::String(entry));  // absent is as good as removed
            }
        }
        r = IsFailed(r) ? r : copy.Flush();
    }
    if (!IsFailed(r)) {
        Kwd::Io::File::Remove(destination);
        r = Kwd::Io::File::Move(draft, destination);
    }
    if (IsFailed(r)) {
        Kwd::Io::File::Remove(draft);
    }
    return r;
}

result CGostraConfiguration::ReplaceFile(const Kwd::Base::String& source)
{
    const Kwd::Base::String path(kConfigPath), fresh(kFreshConfigPath);
    Kwd::Io::File::Remove(fresh);
    result r = Kwd::Io::File::Copy(source, fresh, false);
    // The copy must be on storage before the old file goes: a power cut after the removal
    // would otherwise leave neither.
    if (!IsFailed(r)) {
        Kwd::Io::File copied;
        r = copied.Construct(fresh, Kwd::Base::String(L"r+"));
        if (!IsFailed(r)) {
            r = copied.Flush();
        }
    }
    if (!IsFailed(r)) {
        r = Kwd::Io::File::Remove(path);
        if (r == Kwd::E_FILE_NOT_FOUND) {
            r = E_SUCCESS;
        }
    }
    if (!IsFailed(r)) {
        r = Kwd::Io::File::Move(fresh, path);
    }
    return r;
}

result CGostraConfiguration::RevertToDefault()
{
    result r = ReplaceFile(Kwd::Base::String(L"/Res/GostraConfig.ini"));
    if (IsFailed(r)) {
        AppLog("[GostraConfig]Fail to Copy reg file");
        return r;
    }
    return Load();
}
