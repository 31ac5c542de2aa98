#include "yx/platform/qxv_info_file.h"

#include "yx/accounts/client_task.h"
#include "yx/api/client_info_api.h"
#include "yx/api/settings_api.h"
#include "yx/base/abstract_file.h"
#include "yx/base/scalars.h"
#include "yx/base/string_encoding.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_services.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/transport/transport_profile.h"

namespace {

constexpr uint32_t kDirectoryLookupEnabledSetting = 25;
constexpr uint32_t kDirectoryUrlSetting = 26;

YxObject globalSetting(YxClientContext* context, uint32_t key)
{
    YxObject value;
    YxSettingsGetValue(context, 0, 0, key, value);
    return value;
}

YxString textOf(const YxObject& value) { return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(u""); }

int32_t hostLookupOutcome(YxClientContext* context)
{
    const YxObject value = globalSetting(context, YxQXVInfoFile::kHostLookupSetting);
    return value.getType() == YX_TYPE_INTEGER ? YxInteger(value).getValue() : YxQXVInfoFile::kNothingRecorded;
}

void setHostLookupOutcome(YxClientContext* context, int32_t outcome)
{
    YxSettingsSetValue(context, 0, 0, YxQXVInfoFile::kHostLookupSetting, YxInteger(outcome), true);
}

YxString connectionHost(YxClientContext* context)
{
    YxClientConnectionManager* connection = context->getConnectionManager();
    return connection ? textOf(connection->getConnectionHost()) : YxString(u"");
}

// The host line's value: a relay the site file names, else what the last lookup found; the
// lookup just ended, when there is one, decides last.
YxString directoryHost(YxClientContext* context, YxClientTask* task, bool existed)
{
    YxString host(u"unresolved");
    YxString siteRelay;
    if (YxQXVDruvanConfig().getRelayHostname(siteRelay) && siteRelay.length() > 0) {
        host = siteRelay;
    } else if (existed) {
        const int32_t outcome = hostLookupOutcome(context);
        if (outcome == YxQXVInfoFile::kNoPointOfService)
            host = YxString(u"no POS available");
        else if (outcome == YxQXVInfoFile::kResolved)
            host = connectionHost(context);
    }
    if (!task)
        return host;
    const YxError error = task->getError();
    if (task->state == Yx_TASK_STATE_COMPLETED && (error.isNull() || error.getCode() == 0)) {
        setHostLookupOutcome(context, YxQXVInfoFile::kResolved);
        host = connectionHost(context);
    } else if (!error.isNull() && error.getCode() == YxQXVInfoFile::kNoPointOfServiceError) {
        setHostLookupOutcome(context, YxQXVInfoFile::kNoPointOfService);
        host = YxString(u"no POS available");
    }
    return host;
}

// One "key=value\n" line; a line break inside a value would forge a line of its own, so
// each becomes a space.
bool writeLine(YxAbstractFile& file, const char16_t* key, const YxString& value)
{
    YxString line(key);
    line.append(u'=');
    for (uint32_t i = 0; i < value.length(); ++i) {
        const char16_t c = value.c_str()[i];
        line.append(c == u'\n' || c == u'\r' ? u' ' : c);
    }
    line.append(u'\n');
    YxResult converted = yx::kOk;
    const YxNarrowString bytes = line.getNonUnicodeChars(YxStringEncoding::UTF8, &converted);
    const auto length = static_cast<int32_t>(bytes.length());
    return yx::succeeded(converted) && file.write(bytes.data(), length) == length;
}

}  // namespace

YxResult YxQXVInfoFile::write(YxClientContext* context, YxClientTask* task)
{
    const YxTransportProfile profile = YxGetDeviceProfileInfo(context);
    const yx::FileReleaser info{YxAbstractFile::instantiate(YxString(kPath))};
    if (!info.file)
        return yx::kOutOfMemory;
    const bool existed = info.file->exists();
    if (!existed)
        setHostLookupOutcome(context, kNothingRecorded);
    if (!info.file->create(1, YxAbstractFile::kWrite))
        return info.file->getLastErrorCode();
    const YxObject enabled = globalSetting(context, kDirectoryLookupEnabledSetting);
    const bool lookupEnabled = enabled.getType() == YX_TYPE_BOOLEAN && YxBoolean(enabled).getValue();
    const YxString host = lookupEnabled ? directoryHost(context, task, existed) : connectionHost(context);
    const auto profileText = [&profile](int32_t key) {
        return profile.isNull() ? YxString(u"") : profile.getString(key, YxString(u""));
    };
    const bool written = writeLine(*info.file, u"brand", profileText(yx::profile::kBrandId)) &&
                         writeLine(*info.file, u"gsd", YxString(lookupEnabled ? u"on" : u"off")) &&
                         writeLine(*info.file, u"gsdurl", textOf(globalSetting(context, kDirectoryUrlSetting))) &&
                         writeLine(*info.file, u"host", host) &&
                         writeLine(*info.file, u"yxver", profileText(yx::profile::kVersion));
    YxResult result = written ? info.file->flush() : info.file->getLastErrorCode();
    if (!written && yx::succeeded(result))
        result = yx::kFailed;
    info.file->close();
    return result;
}
