// The download mode's USB device as a PC sees it: enumeration at both speeds, the
// descriptors, and the bulk pipes into the receive ring and out of endpoint 2.
#include "core/testing/usb_fixture.h"

#include "base/le_bytes.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

using usbtest::UsbDevice;
using vorn::hw::UsbHost;
using vorn::hw::UsbOtg;
using vorn::hw::UsbSetup;
using vorn::hw::UsbSpeed;

struct SpeedCase {
    const char* name;
    UsbSpeed host;
    bool full_speed_only;
    uint32_t dsts_speed;
    uint16_t bulk_max_packet;
};

class Enumeration : public UsbDevice, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(Enumeration, HostConfiguresTheSerialDeviceWithThePacketSizesOfItsSpeed)
{
    const SpeedCase& c = GetParam();
    start(c.host, c.full_speed_only);
    ASSERT_TRUE(host().enumerate());

    const std::vector<uint8_t> device = host().device_descriptor();
    ASSERT_EQ(device.size(), 18u);
    EXPECT_EQ(device[0], 18);
    EXPECT_EQ(device[1], 1);
    EXPECT_EQ(le16_get(&device[2]), 0x0200) << "USB 2.0";
    EXPECT_EQ(device[4], 2) << "communications device class";
    EXPECT_EQ(device[7], 64) << "endpoint 0 packet size";
    EXPECT_EQ(device[14], 1);
    EXPECT_EQ(device[15], 2);
    EXPECT_EQ(device[17], 1) << "one configuration";

    const std::vector<uint8_t> config = host().configuration_descriptor();
    ASSERT_EQ(config.size(), 67u);
    EXPECT_EQ(le16_get(&config[2]), 67);
    EXPECT_EQ(config[4], 2) << "two interfaces";
    EXPECT_EQ(config[7], 0xA0);
    EXPECT_EQ(config[8], 0xFA);
    EXPECT_EQ(le16_get(&config[41]), 512) << "the interrupt endpoint keeps 512";
    EXPECT_EQ(config[55], 0x82);
    EXPECT_EQ(le16_get(&config[57]), c.bulk_max_packet);
    EXPECT_EQ(config[62], 0x03);
    EXPECT_EQ(le16_get(&config[64]), c.bulk_max_packet);

    EXPECT_EQ((otg().read(UsbOtg::DSTS, 4) >> 1) & 3u, c.dsts_speed);
    EXPECT_EQ(otg().device_address(), UsbHost::kDeviceAddress);
    EXPECT_EQ(hwctrl.is_configured, 1);
    EXPECT_EQ(hwctrl.is_speed, c.dsts_speed);
    EXPECT_EQ(otg().max_packet(2, true), c.bulk_max_packet);
    EXPECT_EQ(otg().max_packet(3, false), c.bulk_max_packet);
    EXPECT_EQ(host().bulk_max_packet(), c.bulk_max_packet);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Enumeration,
                         ::testing::Values(SpeedCase{"HighSpeedHost", UsbSpeed::High, false, 0, 512},
                                           SpeedCase{"FullSpeedHost", UsbSpeed::Full, false, 1, 64},
                                           SpeedCase{"FullSpeedOnlyDeviceOnHighSpeedHost", UsbSpeed::High, true, 1,
                                                     64}),
                         [](const auto& row) { return std::string(row.param.name); });

class Descriptors : public UsbDevice {
protected:
    void SetUp() override
    {
        start(UsbSpeed::High);
        ASSERT_TRUE(host().enumerate());
    }
    std::vector<uint8_t> get(uint8_t type, uint8_t index, uint16_t length)
    {
        auto answer = host().control({0x80, 6, uint16_t(type << 8 | index), 0, length});
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(std::vector<uint8_t>{});
    }
};

TEST_F(Descriptors, LengthsFollowTheRequestWhereTheDeviceShortensThem)
{
    struct Row {
        uint8_t type, index;
        uint16_t wLength;
        size_t expected;
    } rows[] = {
        {2, 0, 9, 9},                     // configuration header only
        {2, 0, 255, 67},                  // the whole set
        {3, 0, 255, 4},                   // languages
        {3, 1, 255, 22},                  // manufacturer, 10 characters
        {3, 2, 255, 44},                  // product, 21 characters
        {3, 2, 2, 2},    {3, 3, 255, 0},  // no such string: no data
        {6, 0, 10, 10},                   // device qualifier
    };
    for (const Row& r : rows) {
        const std::vector<uint8_t> d = get(r.type, r.index, r.wLength);
        EXPECT_EQ(d.size(), r.expected) << "type " << int(r.type) << " index " << int(r.index);
        if (r.expected >= 2 && r.type == 3) {
            EXPECT_EQ(d[1], 3);
        }
    }
    EXPECT_EQ(get(3, 0, 255), (std::vector<uint8_t>{4, 3, 0x09, 0x04}));
}

TEST_F(Descriptors, StatusConfigurationAndInterfaceAnswers)
{
    EXPECT_EQ(host().control({0x80, 0, 0, 0, 2}), (std::vector<uint8_t>{1, 0})) << "self powered";
    ASSERT_TRUE(host().control({0x00, 3, 1, 0, 0}));  // remote wake-up on
    EXPECT_EQ(host().control({0x80, 0, 0, 0, 2}), (std::vector<uint8_t>{3, 0}));
    EXPECT_EQ(host().control({0x80, 8, 0, 0, 1}), (std::vector<uint8_t>{1}));
    ASSERT_TRUE(host().control({0x01, 11, 1, 1, 0}));
    EXPECT_EQ(host().control({0x81, 10, 0, 1, 1}), (std::vector<uint8_t>{1}));
}

TEST_F(UsbDevice, TheFirstLineCodingReopensTheBulkPipesAtTheEnumeratedSpeed)
{
    start(UsbSpeed::Full);
    host().queue_reset();
    host().queue_control({0x00, 5, UsbHost::kDeviceAddress, 0, 0});
    host().queue_control({0x00, 9, 1, 0, 0});
    ASSERT_TRUE(host().run_until([&] { return host().idle(); }));
    EXPECT_EQ(hwctrl.is_configured, 1);
    EXPECT_EQ(otg().max_packet(3, false), 512u) << "opened at the bus reset, before the speed was known";

    host().queue_control({0x21, 0x20, 0, 0, 7}, {0x00, 0xC2, 0x01, 0x00, 0, 0, 8});
    ASSERT_TRUE(host().run_until([&] { return host().idle(); }));
    EXPECT_EQ(otg().max_packet(3, false), 64u);
    EXPECT_EQ(otg().max_packet(2, true), 64u);
    EXPECT_TRUE(otg().host_out(3, std::vector<uint8_t>(64, 1)));
}

TEST_F(UsbDevice, EachBulkPacketFillsOneRingSlotWithItsOwnCount)
{
    start(UsbSpeed::High);
    ASSERT_TRUE(host().enumerate());
    std::vector<uint8_t> big(1200);
    std::iota(big.begin(), big.end(), uint8_t(0));
    host().send(big.data(), 3);
    ASSERT_TRUE(host().run_until([&] { return host().pending_to_device() == 0; }));
    host().send(big.data(), big.size());
    ASSERT_TRUE(host().run_until([&] { return host().pending_to_device() == 0 && otg().rx_queue_depth() == 0; }));
    board_->tick(UsbHost::kMicroframeNs);

    const auto slots = drain_ring();
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[0], std::vector<uint8_t>(big.begin(), big.begin() + 3)) << "3 bytes, read as one word";
    EXPECT_EQ(slots[1].size(), 512u);
    EXPECT_EQ(slots[2].size(), 512u);
    EXPECT_EQ(slots[3].size(), 1200u - 1024u);
    std::vector<uint8_t> joined;
    for (size_t i = 1; i < slots.size(); ++i)
        joined.insert(joined.end(), slots[i].begin(), slots[i].end());
    EXPECT_EQ(joined, big);
}

// The controller's status counts a packet up to 2,047 bytes. At the last slot, one that
// fits is stored whole; one longer than a slot (here from an endpoint left with too large
// a maximum packet) is dropped: copied, it would run over into the picture buffer that
// follows the ring. Either way the FIFO is drained and the next packet arrives whole.
TEST_F(UsbDevice, AtTheLastSlotAPacketLongerThanASlotIsDroppedNotSpilled)
{
    start(UsbSpeed::High);
    ASSERT_TRUE(host().enumerate());
    const uint32_t ep_ctl = USBOTG_LINK_BASE + UsbOtgReg::DOEPCTL(3);
    uint8_t* after_ring = phys_ptr<uint8_t>(DLOAD_RING_ADDR + DLOAD_PACKET_BUFF_MAX * DLOAD_PACKET_SIZE);
    for (const uint32_t length : {511u, 512u, 513u, 2047u}) {
        SCOPED_TRACE(::testing::Message() << "a packet of " << length << " bytes");
        g_Dload.wInBuffCnt = DLOAD_PACKET_BUFF_MAX - 1;
        g_Dload.wOutBuffCnt = DLOAD_PACKET_BUFF_MAX - 1;
        std::memset(after_ring, 0x5A, 2048);
        reg_write32(ep_ctl, (reg_read32(ep_ctl) & ~UsbOtg::kMaxPacketMask) | 2047u);
        const std::vector<uint8_t> packet(length, 0xA5);
        ASSERT_TRUE(otg().host_out(3, packet));
        ASSERT_TRUE(host().run_until([&] { return otg().rx_queue_depth() == 0; }));
        board_->tick(UsbHost::kMicroframeNs);

        const auto stored = drain_ring();
        if (length <= DLOAD_PACKET_SIZE) {
            ASSERT_EQ(stored.size(), 1u) << "a packet that fits takes the last slot";
            EXPECT_EQ(stored[0], packet);
        } else {
            EXPECT_TRUE(stored.empty()) << "the long packet took no slot";
        }
        EXPECT_EQ(std::count(after_ring, after_ring + 2048, 0x5A), 2048) << "nothing past the ring was written";
        reg_write32(ep_ctl, (reg_read32(ep_ctl) & ~UsbOtg::kMaxPacketMask) | 512u);
        const std::vector<uint8_t> next = {1, 2, 3, 4, 5};
        host().send(next.data(), next.size());
        ASSERT_TRUE(host().run_until([&] { return host().pending_to_device() == 0 && otg().rx_queue_depth() == 0; }));
        board_->tick(UsbHost::kMicroframeNs);
        const auto slots = drain_ring();
        ASSERT_EQ(slots.size(), 1u) << "the FIFO was drained: the next packet arrives whole";
        EXPECT_EQ(slots[0], next);
    }
}

TEST_F(UsbDevice, AFullRingHoldsTheHostOffInsteadOfOverwritingUnreadSlots)
{
    start(UsbSpeed::Full);
    ASSERT_TRUE(host().enumerate());
    // Every packet carries its own number, so a lost or overwritten one shows.
    const uint32_t packets = DLOAD_PACKET_BUFF_MAX + 10;
    for (uint32_t n = 0; n < packets; ++n) {
        std::vector<uint8_t> p(64, uint8_t(n));
        p[0] = uint8_t(n >> 8);
        host().send(p.data(), p.size());
    }
    host().run_until([] { return g_bUsbRxHeld != 0; });
    ASSERT_EQ(g_bUsbRxHeld, 1u);
    host().run_until([] { return false; }, 20 * UsbHost::kMicroframeNs);
    EXPECT_EQ(host().pending_to_device(), 11u * 64u) << "the host keeps what the ring cannot take";

    std::vector<std::vector<uint8_t>> slots = drain_ring();
    EXPECT_EQ(slots.size(), DLOAD_PACKET_BUFF_MAX - 1);
    USBOTG_ResumeReceive();
    ASSERT_TRUE(host().run_until([&] { return host().pending_to_device() == 0 && otg().rx_queue_depth() == 0; }));
    board_->tick(UsbHost::kMicroframeNs);
    for (auto& slot : drain_ring())
        slots.push_back(slot);
    ASSERT_EQ(slots.size(), packets);
    for (uint32_t n = 0; n < packets; ++n)
        ASSERT_TRUE(slots[n][0] == uint8_t(n >> 8) && slots[n][1] == uint8_t(n)) << "packet " << n;
}

TEST_F(UsbDevice, BulkInCarriesAWholeBufferInMaximumSizedPackets)
{
    for (UsbSpeed speed : {UsbSpeed::High, UsbSpeed::Full}) {
        SCOPED_TRACE(speed == UsbSpeed::High ? "high speed" : "full speed");
        start(speed);
        ASSERT_TRUE(host().enumerate());
        static uint8_t data[3000];
        for (size_t i = 0; i < sizeof data; ++i)
            data[i] = uint8_t(i * 7);
        UbootWriteData(sizeof data, data);
        std::vector<uint8_t> got;
        ASSERT_TRUE(host().run_until([&] {
            auto part = host().take_received();
            got.insert(got.end(), part.begin(), part.end());
            return got.size() >= sizeof data;
        }));
        EXPECT_EQ(got, std::vector<uint8_t>(data, data + sizeof data));
        EXPECT_TRUE(UbootWaitWriteIdle());
        usb_.unplug();
    }
}

TEST_F(UsbDevice, SoftDisconnectTakesTheDeviceOffTheBus)
{
    start(UsbSpeed::High);
    EXPECT_TRUE(otg().host_sees_device());
    OTGDEV_SetSoftDisconnect();
    EXPECT_FALSE(otg().host_sees_device());
    EXPECT_FALSE(otg().host_reset(UsbSpeed::High));
    USBOTG_ClearSoftDisconnect();
    EXPECT_TRUE(otg().host_sees_device());
}

}  // namespace
