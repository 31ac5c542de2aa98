#include "music/request/service_settings.h"

#include "kwd/io/registry.h"
#include "kwd/security/protected_storage.h"

namespace {
Kwd::Base::String Join(const char* scheme, const Kwd::Base::String& host, const char* path)
{
    Kwd::Base::String url(scheme);
    url.Append(host);
    url.Append(path);
    return url;
}
}  // namespace

ServiceSettings& ServiceSettings::Current()
{
    static ServiceSettings settings;
    return settings;
}

bool ServiceSettings::Load()
{
    Kwd::Io::Registry registry;
    if (IsFailed(registry.Construct(Kwd::Base::String(kConfigPath), false))) {
        return false;
    }
    Kwd::Base::String section(L"Orvane");
    if (IsFailed(registry.GetValue(section, Kwd::Base::String(L"ApiHost"), apiHost)) ||
        IsFailed(registry.GetValue(section, Kwd::Base::String(L"ConsumerKey"), consumerKey))) {
        return false;
    }
    feedHost = Kwd::Base::String();
    registry.GetValue(section, Kwd::Base::String(L"FeedHost"), feedHost);
    userAgentTokens = Kwd::Base::String();
    registry.GetValue(section, Kwd::Base::String(L"UserAgentTokens"), userAgentTokens);
    partnerSite = Kwd::Base::String();
    registry.GetValue(section, Kwd::Base::String(L"PartnerSite"), partnerSite);
    Kwd::Security::ProtectedStorage storage;
    consumerSecret = Kwd::Base::String();
    if (!IsFailed(storage.Construct())) {
        storage.GetValue(Kwd::Base::String(kSecretName), consumerSecret);
    }
    return !apiHost.IsEmpty() && !consumerKey.IsEmpty();
}

Kwd::Base::String ServiceSettings::HttpUrl(const char* path) const { return Join("http://", apiHost, path); }
Kwd::Base::String ServiceSettings::HttpsUrl(const char* path) const { return Join("https://", apiHost, path); }
