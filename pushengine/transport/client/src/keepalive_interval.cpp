// The link keep-alive's interval: pushed up a step at a time while the network carries it,
// back to the last period that worked at the second failure in a row, and probed upwards
// again once that period has held for a while.
#include "connection_log.h"
#include "yx/client_transport/client_connection_manager.h"

namespace {

constexpr uint16_t kFallbackSuccesses = 3;
constexpr uint32_t kReassessAfterMillis = 86399999;

int seconds(uint32_t millis) { return static_cast<int>(millis / 1000); }

}  // namespace

void YxClientConnectionManagerImpl::setInitKeepaliveSendTime(uint32_t millis)
{
    configuredKeepAlive_ = millis < kMinConfiguredKeepAliveMillis ? kMinConfiguredKeepAliveMillis : millis;
    keepAlivePeriod_ = configuredKeepAlive_ - kKeepAliveMarginMillis;
    lastGoodPeriod_ = keepAlivePeriod_;
    keepAlivePhase_ = kPhaseProbing;
}

void YxClientConnectionManagerImpl::setKeepaliveParameters(uint32_t initial, uint32_t floor, uint32_t ceiling,
                                                           uint32_t step)
{
    setInitKeepaliveSendTime(initial);
    keepAliveFloor_ = floor;
    keepAliveCeiling_ = ceiling;
    keepAliveStep_ = step;
}

void YxClientConnectionManagerImpl::updateKeepaliveSendTime(bool sent)
{
    YxLogger* log = yx::connection::logger();
    const uint32_t current = now();
    if (sent) {
        keepAliveForgiven_ = true;
        lastGoodPeriod_ = keepAlivePeriod_;
        if (keepAlivePhase_ == kPhaseProbing) {
            if (keepAlivePeriod_ < keepAliveCeiling_) {
                if (log)
                    log->info(
                        "Keepalive was sent successful. Updating the sending period %d[s], "
                        "m_nMaxKeepAliveTimeMs=%d",
                        seconds(keepAlivePeriod_), static_cast<int>(keepAliveCeiling_));
                keepAlivePeriod_ += keepAliveStep_;
                if (log)
                    log->info("The new sending keepalive period is %d[s]", seconds(keepAlivePeriod_));
            }
        } else if (keepAlivePhase_ == kPhaseFellBack) {
            if (keepAlivePeriod_ < configuredKeepAlive_ / 2) {
                if (fallbackCountdown_ > 0)
                    --fallbackCountdown_;
                if (fallbackCountdown_ == 0) {
                    keepAlivePhase_ = kPhaseProbing;
                    if (log)
                        log->info("Try to increase the keepalive interval and test the network condition again.");
                }
            } else if (current - fallbackTime_ > kReassessAfterMillis) {
                keepAlivePhase_ = kPhaseProbing;
                if (log)
                    log->info("Start to reassess new keepalive sending period");
            }
        }
        return;
    }
    if (dataActivitySeen_ && current - lastDataActivity_ < keepAliveFloor_)
        return;
    if (device_ && (!device_->hasNetworkCoverage() || device_->isPhoneCallActive()))
        return;
    if (keepAliveForgiven_) {
        keepAliveForgiven_ = false;
        if (log)
            log->info("Keepalive failed to be sent. It might be a random disconnection");
        return;
    }
    keepAliveForgiven_ = true;
    if (keepAlivePeriod_ != lastGoodPeriod_) {
        keepAlivePeriod_ = lastGoodPeriod_;
        keepAlivePhase_ = kPhaseFellBack;
        fallbackCountdown_ = kFallbackSuccesses;
        fallbackTime_ = current;
        if (log)
            log->info("Keepalive failed to be sent. Set to the previous interval: %d[s]", seconds(keepAlivePeriod_));
    } else {
        const uint32_t basis = keepAlivePeriod_ <= configuredKeepAlive_ ? keepAliveFloor_ : configuredKeepAlive_;
        keepAlivePeriod_ = basis - kKeepAliveMarginMillis;
        lastGoodPeriod_ = keepAlivePeriod_;
        keepAlivePhase_ = kPhaseProbing;
        if (log)
            log->info("Keepalive failed to be sent. Sending period reset to %d[s]", seconds(keepAlivePeriod_));
    }
}
