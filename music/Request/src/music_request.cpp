#include "music/request/music_request.h"

#include "music/data/data_manager.h"
#include "music/request/service_settings.h"

Kwd::Base::String FillTemplate(Kwd::Base::String text,
                               std::initializer_list<std::pair<const char*, Kwd::Base::String>> values)
{
    for (const auto& [placeholder, value] : values) {
        text.Replace(Kwd::Base::String(placeholder), value);
    }
    return text;
}

Kwd::Base::String CatalogueUrl(const char* pathAndQuery)
{
    const ServiceSettings& settings = ServiceSettings::Current();
    Kwd::Base::String url = settings.HttpUrl(pathAndQuery);
    if (url.ToUtf8().back() != '?') {
        url.Append("&");
    }
    url.Append("oauth_consumer_key=");
    url.Append(settings.consumerKey);
    url.Append("&country=");
    if (DataManager::ms_this != nullptr) {
        url.Append(DataManager::ms_this->GetCountryCode());
    }
    return url;
}
