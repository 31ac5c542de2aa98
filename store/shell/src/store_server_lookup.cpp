#include "store_server_lookup.h"

#include "answer_values.h"
#include "engine/gostra_log.h"
#include "engine/gostra_util.h"

using Kwd::Base::String;

namespace {

String TrimmedSetting(String text)
{
    text.Trim();
    return text;
}

result LookupNull()
{
    GostraLog("[GostraView] Failed: null");
    return E_FAILURE;
}

}  // namespace

namespace GostraStoreServer {

result CheckLastValues()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return LookupNull();
    }
    const String mcc = TrimmedSetting(config->GetMcc()), mnc = TrimmedSetting(config->GetMnc()),
                 csc = TrimmedSetting(config->GetCsc());
    if (TrimmedSetting(config->GetLastMcc()) == mcc && TrimmedSetting(config->GetLastMnc()) == mnc &&
        TrimmedSetting(config->GetLastCsc()) == csc) {
        return E_SUCCESS;
    }
    GostraLog("[GostraView] SIM or CSC has been changed!! cached Host will be clear!!");
    const bool saved = config->SetCachedHostAddr(String(L" "), true) && config->SetLastMcc(mcc, true) &&
                       config->SetLastMnc(mnc, true) && config->SetLastCsc(csc, true) &&
                       config->SetDisclaimerVersion(String(L" "), true);
    return saved ? E_SUCCESS : E_FAILURE;
}

bool UseCachedHost()
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return false;
    }
    const String cached = TrimmedSetting(config->GetCachedHostAddr());
    if (cached.IsEmpty()) {
        return false;
    }
    config->SetHostAddr(cached);
    config->SetFreeStore(config->lastCountryFree);
    return true;
}

result PrepareCountrySearch(CGostraReqSpecCountrySearchEx& request)
{
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    if (config == nullptr) {
        return LookupNull();
    }
    // The hub is kept as host and port (the Wi-Fi probe's form); documents need its URL.
    String hub = config->GetHubUrl();
    if (!hub.Contains(String(L"://"))) {
        hub = String(L"http://") + hub;
    }
    config->SetHostAddr(hub);
    request.SetLatestCountryCode(config->GetMcc());
    request.SetWhoAmI(String(config->miniMode ? L"unc" : L"qdv"));
    return E_SUCCESS;
}

result KeepCountryAnswer(const CGostraRespSpecBase& response)
{
    using GostraAnswer::FlagOf;
    CGostraConfiguration* config = CGostraUtil::ExistingConfig();
    const auto* country = dynamic_cast<const CGostraRespSpecCountrySearch*>(&response);
    if (config == nullptr || country == nullptr) {
        return LookupNull();
    }
    const String url = country->GetCountryUrl();
    if (url.IsEmpty()) {
        return E_FAILURE;
    }
    const bool free = !FlagOf(response, "freeStoreClsf");
    config->SetHostAddr(url);
    config->SetFreeStore(free);
    const bool saved = config->SetCachedHostAddr(url, true) && config->SetLastCountryFree(free, true) &&
                       config->SetCurrencyUnitPreceding(FlagOf(response, "currencyUnitPrecedes"), true) &&
                       config->SetCurrencyUnitHasPenny(FlagOf(response, "currencyUnitHasPenny"), true) &&
                       config->SetLastCountryCode(country->GetCountryCode(), true) &&
                       config->SetSnsServiceCapability(GostraAnswer::IntOf(response, "snsVal"), true) &&
                       config->SetCurrencyUnitDivision(FlagOf(response, "currencyUnitDivision"), true);
    return saved ? E_SUCCESS : E_FAILURE;
}

}  // namespace GostraStoreServer
