// The client notifications every platform answers alike: a wipe, and a contacts reset the
// server asks for.
#pragma once

#include "yx/core/client_observer.h"
#include "yx/platform/common_task_processor.h"

class YxCommonClientObserver : public YxClientObserver {
public:
    static constexpr int32_t kNotifyWipe = 10;
    static constexpr int32_t kNotifyContactsReset = 12;

    // Neither is owned.
    YxCommonClientObserver(YxClientContext* context, YxCommonClientTaskProcessor* taskProcessor)
        : context_(context), taskProcessor_(taskProcessor)
    {}

    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    // 10: every account goes. 12 ({0: account, 1: service}): for the contacts (258), a reset
    // that keeps the data and syncs when done. Others: nothing.
    void handleClientNotification(int32_t notificationId, YxObject data) override;
    void handleTaskCompletion(YxClientTask*) override {}

private:
    YxClientContext* context_;
    YxCommonClientTaskProcessor* taskProcessor_;
};
