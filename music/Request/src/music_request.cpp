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

Kwd::Base::String CatalogueUrl(const char* path, const char* query)
{
    const ServiceSettings& settings = ServiceSettings::Current();
    Kwd::Base::String url = settings.HttpUrl(path);
    url.Append("?");
    url.Append(query);
    Kwd::Base::String country =
        DataManager::ms_this != nullptr ? DataManager::ms_this->GetCountryCode() : Kwd::Base::String();
    return FillTemplate(url, {{"CONSUMER_KEY", settings.consumerKey}, {"COUNTRY", country}});
}
