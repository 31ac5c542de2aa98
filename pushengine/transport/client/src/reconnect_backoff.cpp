// The wait before a reconnection: a random draw from a range that doubles with each failure,
// up to an hour, and starts again from nothing after a success or a deliberate stop.
#include "connection_log.h"
#include "yx/base/security_utils.h"
#include "yx/client_transport/client_connection_manager.h"
#include "yx/core/client_context.h"
#include "yx/transport/transport.h"

namespace {

constexpr uint32_t kFirstBackoffBase = 3000;

// Reasons that say nothing about the network: the next connect may go at once.
bool resetsWait(YxConnectionReason reason)
{
    switch (reason) {
        case 1:
        case 9:
        case 13:
        case 16:
        case 19:
        case 21:
        case 22: return true;
        default: return false;
    }
}

// Reasons that say the network failed us.
bool growsWait(YxConnectionReason reason)
{
    return (reason >= 2 && reason <= 8) || reason == 11 || reason == 12 || reason == 17 || reason == 20;
}

// A word from the security utilities' generator; 0, the start of the range, when it has none
// to give: the wait still grows, only without its spread.
uint32_t randomWord(YxSecurityUtils* security)
{
    const YxBlob bytes = security ? security->getRandomData(4) : YxBlob();
    if (bytes.isNull() || bytes.getSize() != 4)
        return 0;
    const unsigned char* b = bytes.getData();
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
           b[3];
}

}  // namespace

void YxClientConnectionManagerImpl::updateReconnectWaitTime(bool reset)
{
    if (reset) {
        reconnectWaitMillis = 0;
        backoffBase_ = kFirstBackoffBase;
        previousBase_ = 0;
        backoffTime_ = 0;
    } else {
        const uint32_t current = now();
        if (current - backoffTime_ <= reconnectWaitMillis)
            return;
        backoffTime_ = current;
        const uint32_t r = randomWord(securityUtils());
        if (reconnectWaitMillis < kMaxReconnectWaitMillis) {
            const uint32_t range = previousBase_ ? previousBase_ : kFirstBackoffBase;
            const uint32_t wait = previousBase_ + r % range;
            reconnectWaitMillis = wait < kMaxReconnectWaitMillis ? wait : kMaxReconnectWaitMillis;
            previousBase_ = backoffBase_;
            backoffBase_ *= 2;
        }
    }
    if (YxLogger* log = yx::connection::logger())
        log->info("m_nMilliSecondsToWaitBeforeReconnect = %d [ms]", static_cast<int>(reconnectWaitMillis));
}

void YxClientConnectionManagerImpl::updateReconnectWaitTimeForConnectionReason(uint8_t state, YxConnectionReason reason)
{
    if (state == Yx_CONNECTION_STATE_CONNECTED) {
        updateReconnectWaitTime(true);
        return;
    }
    if ((state != Yx_CONNECTION_STATE_DISCONNECTED && state != Yx_CONNECTION_STATE_DISCONNECTING) || reason > 22)
        return;
    if (resetsWait(reason)) {
        updateReconnectWaitTime(true);
    } else if (growsWait(reason)) {
        updateReconnectWaitTime(false);
        if (reason != kReasonInactivity && connectionState == Yx_CONNECTION_STATE_CONNECTED)
            updateKeepaliveSendTime(false);
    }
}
