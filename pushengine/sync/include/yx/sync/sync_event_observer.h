// Told by a content handler of every received package that is not outdated and of the
// outcome of every package it sent; both do nothing unless overridden.
#pragma once

#include "yx/base/result.h"

class YxSyncPackage;

class YxSyncEventObserver {
public:
    virtual ~YxSyncEventObserver() = default;
    virtual void syncPackageReceived(YxSyncPackage*) {}
    virtual void syncPackageDeliveryNotification(YxSyncPackage*, YxResult) {}
};
