// The engine's IPC servers beside a relay test's context, as the platform context starts them:
// the adapters given, behind a binary server, an XML server (the one apps speak) and the
// observer port, all on the loopback, and a judging client (one a test program) connected to
// the binary one whose packets each test may read.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "core_fixture.h"
#include "judging_client.h"
#include "yx/ipc/ipc_server.h"

namespace yx::test {

class LoopbackIPC {
public:
    // On the engine's loop: the servers started with the adapters, which they own.
    uint16_t start(TestContext& context, std::initializer_list<YxDeviceIPCAdapter*> adapters)
    {
        return start(context, std::vector<YxDeviceIPCAdapter*>(adapters));
    }
    uint16_t start(TestContext& context, const std::vector<YxDeviceIPCAdapter*>& adapters)
    {
        manager_ = std::make_unique<YxDeviceIPCServerManager>(&context);
        dispatcher_ = std::make_unique<YxDeviceIPCDispatcher>(&context, false);
        for (YxDeviceIPCAdapter* adapter : adapters)
            dispatcher_->addAdapter(adapter);
        auto* binary = new YxDeviceIPCBinaryObjectServer(&context, dispatcher_.get(), 0, YxString(u"127.0.0.1"));
        xml_ = new YxDeviceIPCXMLObjectServer(&context, dispatcher_.get(), 0);
        observer_ = new YxDeviceIPCPacketObserverServer(&context, dispatcher_.get(), 0);
        manager_->addServer(binary);
        manager_->addServer(xml_);
        manager_->addServer(observer_);
        context.useIPCInterfaces(manager_.get(), dispatcher_.get());
        EXPECT_EQ(manager_->startServers(YxString(u"127.0.0.1"), 0, YxString()), yx::kOk);
        return binary->getListeningPort();
    }
    // After start: where the XML server and the observer port listen.
    uint16_t xmlPort() const { return xml_ ? xml_->getListeningPort() : 0; }
    uint16_t observerPort() const { return observer_ ? observer_->getListeningPort() : 0; }
    // On the engine's loop.
    void stop(TestContext& context)
    {
        context.useIPCInterfaces(nullptr, nullptr);
        manager_.reset();
        dispatcher_.reset();
        xml_ = nullptr;
        observer_ = nullptr;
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
    YxDeviceIPCXMLObjectServer* xml_ = nullptr;  // owned by the manager
    YxDeviceIPCPacketObserverServer* observer_ = nullptr;
};

}  // namespace yx::test
