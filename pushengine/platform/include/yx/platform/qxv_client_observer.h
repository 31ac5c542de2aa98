// This platform's observer: once the local servers run, the engine's agent app is started; a
// finished directory lookup writes the info file; the log file is flushed after every task, so
// that what a task logged is on storage when it ends; at the finest log level every
// notification logs the memory figures.
#pragma once

#include "yx/platform/common_client_observer.h"

class YxQXVClientObserver : public YxCommonClientObserver {
public:
    static constexpr uint32_t kStartAsyncServerTask = 31;
    static constexpr uint32_t kServiceDirectoryLookupTask = 34;

    using YxCommonClientObserver::YxCommonClientObserver;

    // Task 31 done: the agent app ("kwd.appcontrol.DRUVAN.AGENT", operation MAIN) is started
    // when the device has it. Task 34: the context's info file.
    void handleTaskCompletion(YxClientTask* task) override;
    void handleClientNotification(int32_t notificationId, YxObject data) override;

private:
    void startAgent();
};
