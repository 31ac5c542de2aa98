// A socket whose sends the test completes by hand, for what sits above a socket.
#pragma once

#include <string>
#include <vector>

#include "yx/base/async_socket.h"

namespace yx::test {

// A socket whose sends the test completes by hand; it keeps what was handed to it.
struct ScriptedSocket : YxAsyncSocket {
    YxResult bind(const YxSockAddr&) override { return yx::kOk; }
    YxResult connect(const YxSockAddr&) override { return yx::kOk; }
    YxResult send(const unsigned char* data, uint32_t length) override
    {
        sends.emplace_back(reinterpret_cast<const char*>(data), length);
        if (reportFailureInSend && yx::failed(sendResult) && listener_)
            listener_->dataSent(this, sendResult);
        return sendResult;
    }
    YxResult close(bool) override { return yx::kOk; }
    YxResult getSocketAddress(YxSockAddr&) override { return yx::kOk; }
    YxResult getSocketPeerAddress(YxSockAddr&) override { return yx::kOk; }
    YxResult listen(const YxSockAddr&, int) override { return yx::kOk; }
    YxResult accept() override { return yx::kOk; }
    bool isConnected() override { return true; }
    YxAsyncSocketListener* listener() const { return listener_; }

    std::vector<std::string> sends;
    YxResult sendResult = yx::kOk;
    bool reportFailureInSend = false;  // as the platform socket does: dataSent, then the result
};

}  // namespace yx::test
