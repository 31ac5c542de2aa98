#include "yx/platform/qxv_client_upgrade_handler.h"

#include <new>

#include "yx/base/config_defaults.h"

namespace {

namespace config = yx::config;

YxUpgradeVersion versionOf(YxResourceManager& r, const config::IntKey& major, const config::IntKey& buildHigh,
                           const config::IntKey& buildLow, const config::IntKey& branch)
{
    YxUpgradeVersion version;
    version.major = config::get(r, major);
    version.buildHigh = config::get(r, buildHigh);
    version.buildLow = config::get(r, buildLow);
    version.branch = config::get(r, branch);
    return version;
}

}  // namespace

YxCheckUpdateAvailabilityRequest* newPlatformVersionRequest(YxResourceManager& r)
{
    const YxUpgradeVersion binary = versionOf(r, config::kBinaryVersionMajor, config::kBinaryVersionBuildHigh,
                                              config::kBinaryVersionBuildLow, config::kBinaryVersionBranch);
    const YxUpgradeVersion brand = versionOf(r, config::kBrandVersionMajor, config::kBrandVersionBuildHigh,
                                             config::kBrandVersionBuildLow, config::kBrandVersionBranch);
    return new (std::nothrow) YxCheckUpdateAvailabilityRequest(
        binary, brand, YxString(u"nuvra"), config::get(r, config::kBrandId), r.getDeviceLocaleString());
}

YxCheckUpdateAvailabilityRequest* YxQXVClientUpgradeHandler::getPlatformCurrentVersion()
{
    YxResourceManager* resources = source_ ? source_->getResourceManager() : nullptr;
    return resources ? newPlatformVersionRequest(*resources) : nullptr;
}
