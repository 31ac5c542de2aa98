// The upgrade checks' description of what runs on this phone: the binary and brand versions
// from the resource configuration, the platform's name, the brand and the device locale.
#pragma once

#include "yx/base/resource_manager.h"
#include "yx/client_accounts/client_upgrade_handler.h"
#include "yx/platform/common_resources.h"
#include "yx/transport/upgrade_records.h"

// A new request, the caller's; null when memory ran out.
YxCheckUpdateAvailabilityRequest* newPlatformVersionRequest(YxResourceManager& resources);

class YxQXVClientUpgradeHandler : public YxClientUpgradeHandlerImpl {
public:
    // The source is not owned.
    YxQXVClientUpgradeHandler(YxClientTransportManager* transportManager, YxClientContext* context,
                              YxAutomatedDataTransferService* transfers, YxCommonClientResourceSource* source)
        : YxClientUpgradeHandlerImpl(transportManager, context, transfers), source_(source)
    {}

    YxCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() override;

private:
    YxCommonClientResourceSource* source_;
};
