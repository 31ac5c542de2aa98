// The client context's accounts and handlers on a relay link: the recording test context
// with its configuration in /Home/cfg.bin, over the multiplexer of a link to the test relay;
// input is read as it arrives and the context's tasks run as the virtual clock advances.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "python_judge.h"
#include "relay_link.h"

namespace yx::test {

// ASCII text of the engine's.
inline std::string narrowOf(const YxString& value)
{
    std::string out;
    for (uint32_t i = 0; !value.isNull() && i < value.length(); ++i)
        out += static_cast<char>(value.c_str()[i]);
    return out;
}

// Keeps the tasks the observers are told of: their type, state and request data.
struct TaskLog : YxClientObserver {
    struct Entry {
        uint32_t type;
        uint8_t state;
        YxObject request;
        YxObject response;
        YxError error;
    };
    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t id, YxObject data) override { notifications.push_back({id, data}); }
    void handleTaskCompletion(YxClientTask* task) override
    {
        if (task->type != Yx_TASK_TYPE_TIMEOUT_MONITOR)
            tasks.push_back({task->type, task->state, task->requestData, task->responseData, task->error});
    }
    std::vector<Entry> tasks;
    std::vector<std::pair<int32_t, YxObject>> notifications;
};

class EngineOnRelay : public RelayLink {
public:
    void SetUp() override
    {
        RelayLink::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            context = std::make_unique<TestContext>();
            context->storeAnswers[0] = StoreAnswer::kFile;
            ASSERT_EQ(context->initialize(), yx::kOk);
            context->setPaused(false, 0, 0);
            context->addClientObserver(&taskLog);
            context->transport()->mux = mux.get();
            context->connection()->connectionState = Yx_CONNECTION_STATE_CONNECTED;
        });
        shareEndpoint({}, Bytes());
    }
    void TearDown() override
    {
        ui([&] { context.reset(); });
        RelayLink::TearDown();
    }
    // Runs what the context's timer has due.
    void settle() { advance(200); }
    // The state a task of the type was last reported in; 0 when none was.
    uint8_t lastState(uint32_t type)
    {
        uint8_t state = 0;
        ui([&] {
            for (const TaskLog::Entry& e : taskLog.tasks)
                if (e.type == type)
                    state = e.state;
        });
        return state;
    }
    int reported(uint32_t type)
    {
        int n = 0;
        ui([&] {
            for (const TaskLog::Entry& e : taskLog.tasks)
                n += e.type == type;
        });
        return n;
    }
    // The judge's lines about the configuration file as the engine left it.
    std::vector<std::string> judgeConfig(const std::string& what)
    {
        return runPython("upgrade_ping_judge.py '" + host.HostPath("/Home/cfg.bin") + "' " + what);
    }
    std::map<std::string, std::string> judgedFields(const std::string& what)
    {
        std::map<std::string, std::string> fields;
        for (const std::string& line : judgeConfig(what)) {
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return fields;
    }

    std::unique_ptr<TestContext> context;
    TaskLog taskLog;
};

}  // namespace yx::test
