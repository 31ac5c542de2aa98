#include "yx/transport/upgrade_records.h"

#include "transport_log.h"
#include "yx/base/hash.h"
#include "yx/base/string_tokenizer.h"

using namespace yx::upgrade;
using yx::transport::upgradeLog;

namespace {

enum VersionField { kMajor = 0, kBuildHigh = 1, kBuildLow = 2, kBranch = 3 };

// The log line for each field a response's version lacks; null where the absence goes unsaid.
struct MissingFieldLines {
    const char* absent;
    const char* field[4];
};

const MissingFieldLines kBinaryLines = {
    "Could not get binary version from check update availability response.",
    {"Upgrade response is missing binary version major key.", "Upgrade response is missing binary version build major.",
     "Upgrade response is missing binary version build minor.", nullptr}};
const MissingFieldLines kBrandLines = {
    "Could not get brand version from check update availability response.",
    {"Upgrade response is missing brand version major.", "Upgrade response is missing brand version build major.",
     "Upgrade response is missing brand version build minor.",
     "Upgrade response is missing brand version branch identifier."}};

bool readResponseVersion(const YxIntArrayMap& map, const MissingFieldLines& lines, YxUpgradeVersion* version)
{
    if (map.isNull()) {
        upgradeLog().error(lines.absent);
        return false;
    }
    int32_t* fields[4] = {&version->major, &version->buildHigh, &version->buildLow, &version->branch};
    for (int32_t key = kMajor; key <= kBranch; ++key) {
        *fields[key] = 0;
        if (map.containsKey(key))
            *fields[key] = map.getInt(key, 0);
        else if (lines.field[key])
            upgradeLog().warning(lines.field[key]);
    }
    return true;
}

}  // namespace

// ---- versions ----

YxString YxUpgradeVersion::toString() const
{
    YxString text;
    text.format(u"%d.%d.%d.%04d", major, branch, buildHigh, buildLow);
    return text;
}

YxIntArrayMap YxUpgradeVersion::toMap() const
{
    YxIntArrayMap map(4);
    map.putInt(kMajor, major);
    map.putInt(kBuildHigh, buildHigh);
    map.putInt(kBuildLow, buildLow);
    map.putInt(kBranch, branch);
    return map;
}

YxUpgradeVersion YxUpgradeVersion::fromMap(const YxIntArrayMap& map)
{
    YxUpgradeVersion version;
    if (map.isNull())
        return version;
    version.major = map.getInt(kMajor, 0);
    version.buildHigh = map.getInt(kBuildHigh, 0);
    version.buildLow = map.getInt(kBuildLow, 0);
    version.branch = map.getInt(kBranch, 0);
    return version;
}

YxResult tokenizeUpgradeVersionString(const YxString& text, YxUpgradeVersion* version)
{
    const char16_t* chars = text.isNull() ? u"" : text.c_str();
    YxStringTokenizerT<char16_t> tokens(chars, u".", 0);
    int32_t* numbers[3] = {&version->major, &version->buildHigh, &version->buildLow};
    for (int32_t* number : numbers) {
        const char16_t* token = tokens.getNextToken();
        *number = qxv_wtoi(token ? token : u"0");
    }
    YxString branch(chars);
    branch.trim();
    const uint32_t open = branch.find(u'[');
    if (open == yx::kNpos) {
        version->branch = 0;
        return yx::kOk;
    }
    branch.deleteRange(0, open);
    branch.replace(u"[", u"");
    branch.replace(u"]", u"");
    version->branch = qxv_wtoi(branch.c_str());
    return yx::kOk;
}

YxResult parseUpgradeVersion(const YxString&, YxUpgradeVersion*) { return yx::kOk; }

// ---- the request ----

YxCheckUpdateAvailabilityRequest::YxCheckUpdateAvailabilityRequest(const YxUpgradeVersion& binary,
                                                                   const YxUpgradeVersion& brand,
                                                                   const YxString& platformId,
                                                                   const YxString& provisioningId,
                                                                   const YxString& locale)
    : YxIntArrayMap(6)
{
    put(kBinaryVersion, binary.toMap());
    put(kBrandVersion, brand.toMap());
    put(kPlatformId, platformId);
    put(kProvisioningId, provisioningId);
    put(kLocale, locale);
    putBoolean(kSilent, false);
}

void YxCheckUpdateAvailabilityRequest::getBinaryVersion(YxUpgradeVersion* version) const
{
    *version = YxUpgradeVersion::fromMap(getIntArrayMap(kBinaryVersion));
}

void YxCheckUpdateAvailabilityRequest::getBrandVersion(YxUpgradeVersion* version) const
{
    *version = YxUpgradeVersion::fromMap(getIntArrayMap(kBrandVersion));
}

YxString YxCheckUpdateAvailabilityRequest::getBinaryVersionString() const
{
    YxUpgradeVersion version;
    getBinaryVersion(&version);
    return version.toString();
}

YxString YxCheckUpdateAvailabilityRequest::getBrandVersionString() const
{
    YxUpgradeVersion version;
    getBrandVersion(&version);
    return version.toString();
}

YxString YxCheckUpdateAvailabilityRequest::toString() const
{
    YxUpgradeVersion binary, brand;
    getBinaryVersion(&binary);
    getBrandVersion(&brand);
    const auto textOf = [this](int32_t key) {
        const YxString text = getString(key);
        return text.isNull() ? u"" : text.c_str();
    };
    YxString text;
    text.format(u"Binary version: %d.%d.%d [%d] ", binary.major, binary.buildHigh, binary.buildLow, binary.branch);
    text.formatAppend(u"Brand version: %d.%d.%d [%d] ", brand.major, brand.buildHigh, brand.buildLow, brand.branch);
    text.formatAppend(u"platformId: %ws", textOf(kPlatformId));
    text.formatAppend(u"provisioningId: %ws", textOf(kProvisioningId));
    text.formatAppend(u"locale: %ws", textOf(kLocale));
    return text;
}

// ---- the response ----

bool YxCheckUpdateAvailabilityResponse::getLatestAvailableBinaryVersion(YxUpgradeVersion* version) const
{
    return readResponseVersion(getLatestAvailableBinaryVersionMap(), kBinaryLines, version);
}

bool YxCheckUpdateAvailabilityResponse::getLatestAvailableBrandVersion(YxUpgradeVersion* version) const
{
    return readResponseVersion(getLatestAvailableBrandVersionMap(), kBrandLines, version);
}

int32_t YxCheckUpdateAvailabilityResponse::getUpdateType() const
{
    return !isNull() && containsKey(kLatestBinaryVersion) ? getInt(kUpdateType, 0) : kNoUpdate;
}

YxLong YxCheckUpdateAvailabilityResponse::getAvailableUpgradeId() const
{
    const YxObjectList resources = getUpdateResources();
    if (resources.isNull() || resources.getSize() != 1)
        return YxLong();
    const YxObject id = resources.getAt(0);
    switch (id.getType()) {
        case YX_TYPE_LONG: return YxLong(id);
        case YX_TYPE_INTEGER: return YxLong(int64_t{YxInteger(id).getValue()});
        default: return YxLong();
    }
}
