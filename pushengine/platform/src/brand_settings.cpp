#include "yx/platform/brand_settings.h"

#include <memory>

#include "yx/base/abstract_file.h"
#include "yx/base/ini.h"
#include "yx/base/logger.h"
#include "yx/base/result.h"

namespace {

struct BrandKey {
    const char16_t* raw;
    const char16_t* resource;
};

constexpr BrandKey sBrandNameKeyMap[] = {
    {u"client.inactivity_timeout", u"settings.inactivity_timeout"},
    {u"client.inactivity_disconnect", u"settings.inactivity_disconnect"},
    {u"client.keepalive_interval_max", u"settings.keepalive_interval_max"},
    {u"client.push_always_on_roam", u"push.default.always_on_roam"},
    {u"client.keepalive_timeout", u"settings.keepalive_timeout"},
    {u"client.msisdn_validation_at_startup", u"general.msisdn_validation_at_startup"},
    {u"client.msisdn_validation_protocol", u"general.msisdn_validation_protocol"},
    {u"client.msisdn_validation_url", u"general.msisdn_validation_url"},
    {u"client.msisdn_validation_blocks_usage", u"general.msisdn_validation_blocks_usage"},
    {u"client.msisdn_validation_periodic_hours", u"general.msisdn_validation_periodic_hours"},
    {u"client.msisdn_validation_wait_time_minutes", u"general.msisdn_validation_wait_time_minutes"},
    {u"client.msisdn_revalidation_sim", u"general.msisdn_validation_revalidation_sim"},
    {u"system.support_email", u"general.support_email"},
    {u"system.sendlogs_email", u"general.sendlogs_email"},
    {u"system.msisdn_validation_phonenumber", u"general.validation_phonenumber"},
    {u"system.msisdn_validation_keyword", u"general.validation_keyword"},
    {u"system.sms_validation_address_type", u"general.sms_validation_address_type"},
    {u"system.sms_validation_encoding_type", u"general.sms_validation_encoding_type"},
    {u"client.qxv.enable_trigger", u"push.qxv.enable_trigger"},
    {u"client.limo.enable_trigger", u"push.limo.enable_trigger"},
    {u"client.trigger_port", u"push.trigger_port"},
    {u"client.trigger_header", u"push.trigger_header"},
    {u"client.enable_global_service_discovery_lookup", u"settings.enable_global_service_discovery_lookup"},
    {u"client.fetch_msisdn_from_sim", u"general.fetch_msisdn_from_sim"},
};

struct FileReleaser {
    void operator()(YxAbstractFile* file) const { file->release(); }
};
struct IteratorReleaser {
    void operator()(YxIteratorBase* iterator) const { iterator->release(); }
};

}  // namespace

YxString mapRawBrandNameToResourceKey(const YxString& rawKey)
{
    for (const BrandKey& entry : sBrandNameKeyMap)
        if (rawKey.equals(YxString(entry.raw)))
            return YxString(entry.resource);
    if (YxLogger* log = YxLogger::getLogger("sdapi"))
        log->info("no brand key-name mapping for %ws", rawKey.c_str());
    return rawKey;
}

YxResult loadInstanceBrandSettings(YxResourceManager& resources, const YxString& path)
{
    std::unique_ptr<YxAbstractFile, FileReleaser> file(YxAbstractFile::instantiate(path));
    if (!file)
        return yx::kOutOfMemory;
    if (!file->exists())
        return yx::kOk;
    const std::unique_ptr<YxIniReader> reader(new YxIniReader(file.get(), true, true));
    if (!reader)
        return yx::kOutOfMemory;
    const std::unique_ptr<YxIteratorBase, IteratorReleaser> sections(reader->getSectionNames());
    const void* section = nullptr;
    while (sections && sections->getNext(&section)) {
        const auto* sectionName = static_cast<const char16_t*>(section);
        const std::unique_ptr<YxIteratorBase, IteratorReleaser> keys(reader->getKeyNames(sectionName));
        const void* key = nullptr;
        while (keys && keys->getNext(&key)) {
            const auto* keyName = static_cast<const char16_t*>(key);
            const YxString resourceKey = mapRawBrandNameToResourceKey(YxString(keyName));
            resources.setOverloadedValue(u"common_strings", resourceKey.c_str(), reader->get(sectionName, keyName));
        }
    }
    return yx::kOk;
}
