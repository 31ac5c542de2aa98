// A parser over a workspace whose callbacks record what it delivers, fed by hand.
#pragma once

#include <string>

#include "ipc/sock_manager.h"
#include "ipc/yx_parse.h"
#include "ipc/yx_sync.h"
#include "support/client_fixture.h"

namespace im::test {

struct ParserRig {
    Recorder events;
    Recorder responses;
    Yx::ADAPTER::yxWorkspace workspace;
    Yx::ADAPTER::CSockManager sockets;  // never connected: only its slicing is used

    explicit ParserRig(bool callbacks = true)
    {
        workspace.pWaitObj = std::make_unique<Yx::ADAPTER::CYxWaitObj>();
        if (callbacks) {
            workspace.pEventCallback = &events;
            workspace.pResponseCallback = &responses;
        } else {
            workspace.pQueue = std::make_unique<Yx::ADAPTER::CYxQueue>(10);
            workspace.pWaitObj->SetBlock();
        }
        sockets.SetParse(std::make_unique<Yx::ADAPTER::CYxParse>(&workspace));
    }
    // Feeds bytes as one read of the receive loop.
    void Feed(const std::string& bytes) { sockets.RecvTestDo(bytes.data(), static_cast<int>(bytes.size())); }
    Yx::ADAPTER::CYxParse& Parse() { return *sockets.GetParse(); }
};

// A whole packet's text (declaration, root map), with its NUL.
std::string Packet(const std::string& cmd, int type, const std::string& data, const std::string& extra = "");

}  // namespace im::test
