// The client notifications every platform answers alike: a wipe, a contacts reset the server
// asks for, the phone number an SMS validation found, and a validation that is due.
#pragma once

#include "yx/core/client_observer.h"

class YxCommonClientPlatformContext;

class YxCommonClientObserver : public YxClientObserver {
public:
    static constexpr int32_t kNotifyWipe = 10;
    static constexpr int32_t kNotifyContactsReset = 12;
    static constexpr int32_t kNotifySetMsisdn = 22;
    static constexpr int32_t kNotifyMsisdnValidationRequired = 25;
    // The keys of notification 22's map.
    static constexpr int32_t kMsisdnErrorKey = 1;
    static constexpr int32_t kMsisdnNumberKey = 26;

    // This platform's observer over the context (not owned).
    static YxCommonClientObserver* newClientObserver(YxCommonClientPlatformContext* context);

    explicit YxCommonClientObserver(YxCommonClientPlatformContext* context) : context_(context) {}

    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    // 10: every account goes. 12 ({0: account, 1: service}): for the contacts (258), the
    // context's reset that keeps the data and syncs when done. 22 ({1: error, 26: number}):
    // the context hears how the SMS validation ended. 25: a validation is sent when the
    // context validates at all. Others: nothing.
    void handleClientNotification(int32_t notificationId, YxObject data) override;
    void handleTaskCompletion(YxClientTask*) override {}

protected:
    YxCommonClientPlatformContext* getPlatformContext() const { return context_; }

private:
    void startContactsReset(const YxObject& data);
    void msisdnSet(const YxObject& data);

    YxCommonClientPlatformContext* context_;
};
