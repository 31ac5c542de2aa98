// The engine's IPC servers beside a relay test's context, as the platform context starts them:
// the adapters given, behind a binary server on the loopback, and a judging client (one a test
// program) connected to it whose packets each test may read.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "core_fixture.h"
#include "judging_client.h"
#include "yx/ipc/ipc_server.h"

namespace yx::test {

class LoopbackIPC {
public:
    // On the engine's loop: the servers started with the adapters, which they own.
    uint16_t start(TestContext& context, std::initializer_list<YxDeviceIPCAdapter*> adapters)
    {
        manager_ = std::make_unique<YxDeviceIPCServerManager>(&context);
        dispatcher_ = std::make_unique<YxDeviceIPCDispatcher>(&context, false);
        for (YxDeviceIPCAdapter* adapter : adapters)
            dispatcher_->addAdapter(adapter);
        auto* binary = new YxDeviceIPCBinaryObjectServer(&context, dispatcher_.get(), 0, YxString(u"127.0.0.1"));
        manager_->addServer(binary);
        context.useIPCInterfaces(manager_.get(), dispatcher_.get());
        EXPECT_EQ(manager_->startServers(YxString(u"127.0.0.1"), 0, YxString()), yx::kOk);
        return binary->getListeningPort();
    }
    // On the engine's loop.
    void stop(TestContext& context)
    {
        context.useIPCInterfaces(nullptr, nullptr);
        manager_.reset();
        dispatcher_.reset();
    }
    // The judging client's connection to the server on the port; events reach only the
    // connections the engine holds, and one answer says it holds this one.
    static int connect(JudgingClient& client, uint16_t port)
    {
        const int conn = client.connect(port, "binary", "127.0.0.1");
        EXPECT_TRUE(client.ask(conn, "Event.GetFilter", list()).is_object());
        return conn;
    }

private:
    std::unique_ptr<YxDeviceIPCServerManager> manager_;
    std::unique_ptr<YxDeviceIPCDispatcher> dispatcher_;
};

}  // namespace yx::test
