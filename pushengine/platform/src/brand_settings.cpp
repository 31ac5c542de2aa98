#include "yx/platform/brand_settings.h"

#include <memory>
#include <vector>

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

YxString updatedSettingsTemporaryPath(const YxString& path)
{
    YxString temporary(path.c_str(), static_cast<int32_t>(path.length()));
    return temporary.append(u".tmp");
}

YxResult loadInstanceBrandSettings(YxResourceManager& resources, const YxString& path)
{
    std::unique_ptr<YxAbstractFile, FileReleaser> file(YxAbstractFile::instantiate(path));
    if (!file)
        return yx::kOutOfMemory;
    if (!file->exists()) {
        const YxString temporaryPath = updatedSettingsTemporaryPath(path);
        std::unique_ptr<YxAbstractFile, FileReleaser> temporary(YxAbstractFile::instantiate(temporaryPath));
        if (!temporary || !temporary->exists() || yx::failed(temporary->rename(temporaryPath, path)))
            return yx::kOk;
        file.reset(YxAbstractFile::instantiate(path));
        if (!file)
            return yx::kOutOfMemory;
    }
    const std::unique_ptr<YxIniReader> reader(new YxIniReader(file.get(), true, true));
    if (!reader || reader->ranOutOfMemory())
        return yx::kOutOfMemory;
    // An override passed over for want of memory would leave the start on the build's own value.
    const std::unique_ptr<YxIteratorBase, IteratorReleaser> sections(reader->getSectionNames());
    if (!sections)
        return yx::kOutOfMemory;
    const void* section = nullptr;
    while (sections->getNext(&section)) {
        const auto* sectionName = static_cast<const char16_t*>(section);
        const std::unique_ptr<YxIteratorBase, IteratorReleaser> keys(reader->getKeyNames(sectionName));
        if (!keys)
            return yx::kOutOfMemory;
        const void* key = nullptr;
        while (keys->getNext(&key)) {
            const auto* keyName = static_cast<const char16_t*>(key);
            const YxString resourceKey = mapRawBrandNameToResourceKey(YxString(keyName));
            if (resourceKey.isNull() || !resources.setOverloadedValue(u"common_strings", resourceKey.c_str(),
                                                                      reader->get(sectionName, keyName)))
                return yx::kOutOfMemory;
        }
    }
    return yx::kOk;
}

namespace {

bool writeText(YxAbstractFile& file, const YxString& text)
{
    YxResult converted = yx::kOk;
    const YxNarrowString bytes = text.getNonUnicodeChars(YxStringEncoding::ISO88591, &converted);
    const auto length = static_cast<int32_t>(bytes.length());
    return yx::succeeded(converted) && file.write(bytes.data(), length) == length;
}

bool isLatin1WithoutBreaks(const YxString& text)
{
    for (uint32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.c_str()[i];
        if (c > 0xFF || c == u'\n' || c == u'\r')
            return false;
    }
    return true;
}

// A pair the file carries as itself: written back and read again it is the same one setting.
bool isSafePair(const YxObject& key, const YxObject& value)
{
    if (key.getType() != YX_TYPE_STRING || value.getType() != YX_TYPE_STRING)
        return false;
    const YxString name(key), text(value);
    return name.length() > 0 && isLatin1WithoutBreaks(name) && isLatin1WithoutBreaks(text) &&
           name.find(u'=') == yx::kNpos && name.c_str()[0] != u'[' && name.c_str()[0] != u';';
}

YxResult failedWrite(YxAbstractFile& temporary)
{
    const YxResult error = yx::failed(temporary.getLastErrorCode()) ? temporary.getLastErrorCode() : yx::kFailed;
    temporary.close();
    temporary.deleteFile();
    return error;
}

}  // namespace

YxResult writeInstanceBrandSettings(YxResourceManager& resources, YxAbstractFile& temporary, const YxString& path,
                                    const YxObjectList& keys, const YxObjectList& values)
{
    std::unique_ptr<YxAbstractFile, FileReleaser> old(YxAbstractFile::instantiate(path));
    if (!old)
        return yx::kOutOfMemory;
    // The next start takes a new file only when no old one is there, so one must be: a new file
    // cut short while it is written would otherwise be taken as whole.
    if (!old->exists()) {
        if (!old->create(1, YxAbstractFile::kWrite))
            return yx::failed(old->getLastErrorCode()) ? old->getLastErrorCode() : yx::kFailed;
        old->close();
    }
    if (!temporary.create(1, YxAbstractFile::kWrite))
        return failedWrite(temporary);
    if (!writeText(temporary, YxString(u"[updated settings]\n")))
        return failedWrite(temporary);
    std::vector<uint32_t> written;
    const uint32_t count = keys.isNull() ? 0 : keys.getSize();
    for (uint32_t i = 0; i < count; ++i) {
        const YxObject key = keys.getAt(i), value = values.isNull() ? YxObject() : values.getAt(i);
        if (!isSafePair(key, value)) {
            if (YxLogger* log = YxLogger::getLogger("sdapi"))
                log->warning("got invalid key or value - ignoring");
            continue;
        }
        YxString line(YxString(key).c_str(), static_cast<int32_t>(YxString(key).length()));
        line.append(u'=').append(YxString(value)).append(u'\n');
        if (!writeText(temporary, line))
            return failedWrite(temporary);
        written.push_back(i);
    }
    if (yx::failed(temporary.flush()))
        return failedWrite(temporary);
    temporary.close();
    if (old->exists() && !old->deleteFile())
        return failedWrite(temporary);
    // Past the old file's deletion the new one stays beside it: the next start takes it.
    const YxResult renamed = temporary.rename(temporary.getFullFileName(), path);
    if (yx::failed(renamed))
        return renamed;
    for (uint32_t i : written)
        resources.setOverloadedValue(u"common_strings", mapRawBrandNameToResourceKey(YxString(keys.getAt(i))).c_str(),
                                     YxString(values.getAt(i)).c_str());
    return yx::kOk;
}
