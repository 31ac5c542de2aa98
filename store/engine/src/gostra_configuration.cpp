#include "engine/gostra_configuration.h"

#include "kwd/io/registry.h"
#include "kwd/telephony/sim_info.h"

namespace {

const Kwd::Base::String kSection(L"Gostra");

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

result CGostraConfiguration::Construct()
{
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
    ReadFlag(registry, L"Staging", stagingEnabled);
    ReadFlag(registry, L"MiniMode", miniMode);
    ReadFlag(registry, L"FreeStore", freeStore);
    ReadFlag(registry, L"RetainCache", retainCache);
    ReadInt(registry, L"CacheSize", cacheSize);
    ReadInt(registry, L"DebugMode", debugMode);
    return E_SUCCESS;
}

Kwd::Base::String CGostraConfiguration::GetMcc() const
{
    Kwd::Telephony::SimInfo sim;
    Kwd::Base::String mcc;
    if (!IsFailed(sim.Construct()) && sim.GetMcc() >= 0) {
        mcc.Append(sim.GetMcc());
    }
    return mcc;
}
