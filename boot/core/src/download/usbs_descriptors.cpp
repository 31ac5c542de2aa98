// The descriptor set of the CDC serial device.
#include "core/usbs.h"

#include "base/le_bytes.h"

#include <initializer_list>

namespace {

// Product settings: vendor and product identifiers, manufacturer and product names.
constexpr uint16_t kVendorId = 0x2F5E, kProductId = 0x0D10;

// clang-format off
const uint8_t kDeviceDescriptor[18] = {
    18, 1, 0x00, 0x02, 2, 0, 0, USB_EP0_MAX_PACKET,
    uint8_t(kVendorId), uint8_t(kVendorId >> 8), uint8_t(kProductId), uint8_t(kProductId >> 8),
    0x00, 0x00, 1, 2, 0, 1,
};
// clang-format on

// Offsets of the bulk endpoints' wMaxPacketSize within the configuration set.
constexpr uint32_t kBulkInMaxPacketAt = 57, kBulkOutMaxPacketAt = 64;

uint8_t ConfigurationDescriptor[67] = {
    // configuration: 2 interfaces, value 1, bus powered with remote wake-up, 500 mA
    9,
    2,
    67,
    0,
    2,
    1,
    0,
    0xA0,
    0xFA,
    // interface 0: communications, abstract control model
    9,
    4,
    0,
    0,
    1,
    2,
    2,
    1,
    0,
    // CDC header, version 1.09
    5,
    0x24,
    0,
    0x09,
    0x01,
    // CDC call management: data interface 1
    5,
    0x24,
    1,
    3,
    1,
    // CDC abstract control management
    4,
    0x24,
    2,
    2,
    // CDC union: master 0, slave 1
    5,
    0x24,
    6,
    0,
    1,
    // endpoint 0x81: interrupt, 512 bytes, interval 32
    7,
    5,
    USB_EP_NOTIFY,
    3,
    0x00,
    0x02,
    32,
    // interface 1: CDC data
    9,
    4,
    1,
    0,
    2,
    0x0A,
    0,
    0,
    4,
    // endpoint 0x82: bulk in
    7,
    5,
    USB_EP_BULK_IN,
    2,
    0x00,
    0x02,
    0,
    // endpoint 0x03: bulk out
    7,
    5,
    USB_EP_BULK_OUT,
    2,
    0x00,
    0x02,
    0,
};

const uint8_t kString0[4] = {4, 3, 0x09, 0x04};

// "Vorn Phone" and "VORN37 USB Downloader" in UTF-16LE.
const uint8_t kString1[22] = {22, 3, 'V', 0, 'o', 0, 'r', 0, 'n', 0, ' ', 0, 'P', 0, 'h', 0, 'o', 0, 'n', 0, 'e', 0};
const uint8_t kString2[44] = {44,  3, 'V', 0, 'O', 0, 'R', 0, 'N', 0, '3', 0, '7', 0, ' ', 0, 'U', 0, 'S', 0, 'B', 0,
                              ' ', 0, 'D', 0, 'o', 0, 'w', 0, 'n', 0, 'l', 0, 'o', 0, 'a', 0, 'd', 0, 'e', 0, 'r', 0};

const uint8_t kDeviceQualifier[10] = {10, 6, 0x00, 0x02, 0, 0, 0, USB_EP0_MAX_PACKET, 1, 0};

}  // namespace

USB_DESCRIPTOR_SET g_UsbDescriptors = {
    kDeviceDescriptor,
    sizeof kDeviceDescriptor,
    ConfigurationDescriptor,
    sizeof ConfigurationDescriptor,
    {kString0, kString1, kString2},
    {sizeof kString0, sizeof kString1, sizeof kString2},
    kDeviceQualifier,
    sizeof kDeviceQualifier,
};

void USB_SetBulkMaxPacket(uint32_t maxPacket)
{
    for (uint32_t at : {kBulkInMaxPacketAt, kBulkOutMaxPacketAt})
        le16_put(ConfigurationDescriptor + at, uint16_t(maxPacket));
}
