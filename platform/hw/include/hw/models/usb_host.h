// The PC at the other end of the USB cable, as its USB stack treats a CDC serial device:
// bus reset, enumeration, SET_LINE_CODING, then the bulk-out and bulk-in pipes as one
// byte stream each way.
//
// The host works in bus transactions, at most one per microframe, polled on the board's
// clock from the moment the cable is plugged in (construction) until it is pulled out;
// a transaction the device NAKs is tried again at the next microframe. The phone's code
// sees the host act between any two of its register accesses, as on the wire.
#pragma once

#include "hw/models/usb_otg.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace vorn::hw {

struct UsbSetup {
    uint8_t bmRequestType = 0, bRequest = 0;
    uint16_t wValue = 0, wIndex = 0, wLength = 0;
    std::array<uint8_t, 8> bytes() const;
};

class UsbHost {
public:
    static constexpr uint64_t kMicroframeNs = 125'000;
    static constexpr uint8_t kDeviceAddress = 5;
    static constexpr unsigned kBulkInEp = 2, kBulkOutEp = 3;

    UsbHost(Board& board, UsbSpeed speed);
    ~UsbHost();
    UsbHost(const UsbHost&) = delete;
    UsbHost& operator=(const UsbHost&) = delete;

    // Tries the next bus transaction; true when something moved on the bus.
    bool poll();
    // Lets the board's time pass, a microframe at a time, until `done` or until
    // `budget_ns` of simulated time have gone by; false on the latter.
    bool run_until(const std::function<bool()>& done, uint64_t budget_ns = 2'000'000'000ull);

    // ---- control transfers on endpoint 0, queued; results by the returned index ----
    size_t queue_reset();
    size_t queue_control(const UsbSetup& setup, const std::vector<uint8_t>& out_data = {});
    // What the data stage of a queued control read brought; empty until it is done.
    const std::vector<uint8_t>& result(size_t index) const { return results_.at(index); }
    bool idle() const { return script_.empty(); }
    // Queues what a PC does when the device appears, up to the first SET_LINE_CODING.
    void queue_enumeration();
    bool configured() const { return configured_; }
    const std::vector<uint8_t>& device_descriptor() const { return result(device_descriptor_); }
    const std::vector<uint8_t>& configuration_descriptor() const { return result(configuration_descriptor_); }

    // Queued and run at once: the answer of a control read, or nothing on time-out.
    std::optional<std::vector<uint8_t>> control(const UsbSetup& setup, const std::vector<uint8_t>& out_data = {});
    bool enumerate();

    // ---- the bulk pipes as a byte stream, once configured ----
    void send(const uint8_t* data, size_t size);
    std::vector<uint8_t> take_received();
    size_t pending_to_device() const { return to_device_.size(); }
    // Bytes on their way over the cable in either direction, taken or not yet taken.
    bool bulk_in_flight() const { return !to_device_.empty() || device_.in_transfer_armed(kBulkInEp); }
    // The largest bulk packet the configuration descriptor announced (0 before).
    uint16_t bulk_max_packet() const { return bulk_max_packet_; }

    UsbOtg& device() { return device_; }

private:
    struct Step {
        enum Kind : uint8_t { Reset, Setup, In, Out } kind;
        std::vector<uint8_t> data;  // Setup: the 8 bytes; Out: the packet
        uint16_t want = 0;          // In: the data stage's length
        size_t result = 0;          // In: where the data goes
        bool ends_enumeration = false;
    };
    void schedule_poll();
    bool try_step(Step& step);
    void stream();
    void learn_bulk_max_packet();

    Board& board_;
    UsbOtg& device_;
    UsbSpeed speed_;
    SimClock::EventId next_poll_ = 0;
    std::deque<Step> script_;
    std::vector<std::vector<uint8_t>> results_;
    size_t device_descriptor_ = 0, configuration_descriptor_ = 0;
    bool configured_ = false;
    uint16_t bulk_max_packet_ = 0;
    std::deque<uint8_t> to_device_;
    std::vector<uint8_t> from_device_;
};

}  // namespace vorn::hw
