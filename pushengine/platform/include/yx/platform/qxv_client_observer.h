// This platform's observer: once the local servers run, the engine's agent app is started.
#pragma once

#include "yx/platform/common_client_observer.h"

class YxQXVClientObserver : public YxCommonClientObserver {
public:
    static constexpr uint32_t kStartAsyncServerTask = 31;

    using YxCommonClientObserver::YxCommonClientObserver;

    // Task 31 done: the agent app ("kwd.appcontrol.DRUVAN.AGENT", operation MAIN) is started
    // when the device has it.
    void handleTaskCompletion(YxClientTask* task) override;
};
