#include "hw/models/usb_host.h"

#include <algorithm>

namespace vorn::hw {

namespace {

constexpr unsigned kEp0MaxPacket = 64;
constexpr uint8_t kGetDescriptor = 6, kSetAddress = 5, kSetConfiguration = 9;
constexpr uint8_t kSetLineCoding = 0x20, kSetControlLineState = 0x22;
constexpr uint8_t kClassInterfaceOut = 0x21;
constexpr uint8_t kDescDevice = 1, kDescConfiguration = 2, kDescString = 3, kDescEndpoint = 5;

UsbSetup get_descriptor(uint8_t type, uint8_t index, uint16_t length)
{
    return {0x80, kGetDescriptor, uint16_t(type << 8 | index), uint16_t(type == kDescString ? 0x0409 : 0), length};
}

}  // namespace

std::array<uint8_t, 8> UsbSetup::bytes() const
{
    return {bmRequestType,        bRequest,         uint8_t(wValue),      uint8_t(wValue >> 8), uint8_t(wIndex),
            uint8_t(wIndex >> 8), uint8_t(wLength), uint8_t(wLength >> 8)};
}

UsbHost::UsbHost(Board& board, UsbSpeed speed) : board_(board), device_(board.get<UsbOtg>()), speed_(speed)
{
    schedule_poll();
}

UsbHost::~UsbHost()
{
    if (next_poll_)
        board_.clock().cancel(next_poll_);
}

void UsbHost::schedule_poll()
{
    next_poll_ = board_.clock().schedule_in(kMicroframeNs, [this] {
        next_poll_ = 0;
        poll();
        schedule_poll();
    });
}

size_t UsbHost::queue_reset()
{
    script_.push_back({Step::Reset, {}});
    return results_.size();
}

size_t UsbHost::queue_control(const UsbSetup& setup, const std::vector<uint8_t>& out_data)
{
    const size_t index = results_.size();
    results_.emplace_back();
    const auto packet = setup.bytes();
    script_.push_back({Step::Setup, std::vector<uint8_t>(packet.begin(), packet.end())});
    const bool device_to_host = setup.bmRequestType & 0x80;
    if (device_to_host) {
        script_.push_back({Step::In, {}, setup.wLength, index});
        script_.push_back({Step::Out, {}});  // status stage
    } else {
        if (setup.wLength)
            script_.push_back({Step::Out, out_data});
        script_.push_back({Step::In, {}, 0, index});  // status stage
    }
    return index;
}

void UsbHost::queue_enumeration()
{
    configured_ = false;
    queue_reset();
    queue_control(get_descriptor(kDescDevice, 0, 64));
    queue_control({0x00, kSetAddress, kDeviceAddress, 0, 0});
    device_descriptor_ = queue_control(get_descriptor(kDescDevice, 0, 18));
    queue_control(get_descriptor(kDescConfiguration, 0, 9));
    configuration_descriptor_ = queue_control(get_descriptor(kDescConfiguration, 0, 255));
    queue_control(get_descriptor(kDescString, 0, 255));
    queue_control(get_descriptor(kDescString, 2, 255));
    queue_control({0x00, kSetConfiguration, 1, 0, 0});
    // 115,200 baud, one stop bit, no parity, eight data bits.
    queue_control({kClassInterfaceOut, kSetLineCoding, 0, 0, 7}, {0x00, 0xC2, 0x01, 0x00, 0, 0, 8});
    queue_control({kClassInterfaceOut, kSetControlLineState, 3, 0, 0});
    script_.back().ends_enumeration = true;
}

bool UsbHost::poll()
{
    if (!script_.empty()) {
        Step& step = script_.front();
        if (!try_step(step))
            return false;
        if (step.ends_enumeration) {
            configured_ = true;
            learn_bulk_max_packet();
        }
        script_.pop_front();
        return true;
    }
    if (configured_)
        stream();
    return true;
}

bool UsbHost::try_step(Step& step)
{
    switch (step.kind) {
        case Step::Reset: return device_.host_reset(speed_);
        case Step::Setup: {
            std::array<uint8_t, 8> packet{};
            std::copy_n(step.data.begin(), 8, packet.begin());
            return device_.host_setup(packet);
        }
        case Step::Out: return device_.host_out(0, step.data);
        case Step::In: {
            auto packet = device_.host_in(0);
            if (!packet)
                return false;
            std::vector<uint8_t>& data = results_[step.result];
            data.insert(data.end(), packet->begin(), packet->end());
            return packet->size() < kEp0MaxPacket || data.size() >= step.want;
        }
    }
    return false;
}

void UsbHost::stream()
{
    if (!to_device_.empty()) {
        const size_t n = std::min<size_t>(to_device_.size(), bulk_max_packet_);
        std::vector<uint8_t> packet(to_device_.begin(), to_device_.begin() + long(n));
        if (device_.host_out(kBulkOutEp, packet))
            to_device_.erase(to_device_.begin(), to_device_.begin() + long(n));
    }
    if (auto packet = device_.host_in(kBulkInEp))
        from_device_.insert(from_device_.end(), packet->begin(), packet->end());
}

void UsbHost::learn_bulk_max_packet()
{
    const std::vector<uint8_t>& config = configuration_descriptor();
    for (size_t i = 0; i + 1 < config.size() && config[i] > 0; i += config[i])
        if (config[i + 1] == kDescEndpoint && i + 6 < config.size() && config[i + 2] == kBulkOutEp)
            bulk_max_packet_ = uint16_t(config[i + 4] | config[i + 5] << 8);
}

bool UsbHost::run_until(const std::function<bool()>& done, uint64_t budget_ns)
{
    const uint64_t deadline = board_.clock().now_ns() + budget_ns;
    while (!done()) {
        if (board_.clock().now_ns() >= deadline)
            return false;
        board_.tick(kMicroframeNs);
    }
    return true;
}

std::optional<std::vector<uint8_t>> UsbHost::control(const UsbSetup& setup, const std::vector<uint8_t>& out_data)
{
    const size_t index = queue_control(setup, out_data);
    if (!run_until([this] { return idle(); }))
        return std::nullopt;
    return result(index);
}

bool UsbHost::enumerate()
{
    queue_enumeration();
    return run_until([this] { return idle(); });
}

void UsbHost::send(const uint8_t* data, size_t size) { to_device_.insert(to_device_.end(), data, data + size); }

std::vector<uint8_t> UsbHost::take_received()
{
    std::vector<uint8_t> data;
    data.swap(from_device_);
    return data;
}

}  // namespace vorn::hw
