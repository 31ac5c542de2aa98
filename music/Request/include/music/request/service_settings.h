#pragma once

#include "kwd/base/string.h"

// What the installation supplies: the web service's host and the application's OAuth
// consumer key (in "/Home/OrvaneConfig.ini", section [Orvane]: ApiHost, FeedHost, ConsumerKey,
// UserAgentTokens, PartnerSite), and the
// consumer secret, which lives in the platform's protected storage ("OrvaneConsumerSecret")
// and nowhere else.
struct ServiceSettings {
    static constexpr const wchar_t* kConfigPath = L"/Home/OrvaneConfig.ini";
    static constexpr const wchar_t* kSecretName = L"OrvaneConsumerSecret";

    Kwd::Base::String apiHost;   // host[:port]
    Kwd::Base::String feedHost;  // the editorial feed's; the API host when not set
    Kwd::Base::String consumerKey;
    Kwd::Base::String consumerSecret;
    Kwd::Base::String userAgentTokens;  // UserAgentTokens: what the downloads' User-Agent ends with
    Kwd::Base::String partnerSite;      // PartnerSite: the partner's web site, "https://host"

    // Reads them once; false when the host or the key is missing.
    bool Load();

    static ServiceSettings& Current();
    Kwd::Base::String HttpUrl(const char* path) const;
    Kwd::Base::String HttpsUrl(const char* path) const;
};
