// Endpoint 0: the standard requests and the two CDC requests a PC sends, and the data
// stage of control reads.
#include "core/usbs.h"

#include "base/debug.h"
#include "hw/reg_access.h"

using namespace UsbOtgReg;

namespace {

enum USB_REQUEST : uint8_t {
    GET_STATUS = 0,
    CLEAR_FEATURE = 1,
    SET_FEATURE = 3,
    SET_ADDRESS = 5,
    GET_DESCRIPTOR = 6,
    SET_DESCRIPTOR = 7,
    GET_CONFIGURATION = 8,
    SET_CONFIGURATION = 9,
    GET_INTERFACE = 10,
    SET_INTERFACE = 11,
    SYNCH_FRAME = 12,
    SET_LINE_CODING = 0x20,
    SET_CONTROL_LINE_STATE = 0x22,
};
enum USB_DESCRIPTOR_TYPE : uint8_t {
    DESC_DEVICE = 1,
    DESC_CONFIGURATION = 2,
    DESC_STRING = 3,
    DESC_DEVICE_QUALIFIER = 6,
};
constexpr uint8_t RECIPIENT_DEVICE = 0x80, RECIPIENT_INTERFACE = 0x81, RECIPIENT_ENDPOINT = 0x82;
constexpr uint16_t FEATURE_ENDPOINT_HALT = 0, FEATURE_REMOTE_WAKEUP = 1;

struct USB_GET_STATUS {
    uint8_t Device, Interface, Endpoint0, Endpoint1, Endpoint2;
};

uint16_t g_ConfigValue;
uint8_t g_AlternateSetting;
uint8_t g_RemoteWakeup;
USB_GET_STATUS g_Status;
uint8_t g_ReplyBuff[2];
// The data stage the next IN token on endpoint 0 sends.
const uint8_t* g_pCtrlInData;
uint32_t g_CtrlInLength;

uint32_t link_read(uint32_t reg) { return reg_read32(USBOTG_LINK_BASE + reg); }
void link_write(uint32_t reg, uint32_t value) { reg_write32(USBOTG_LINK_BASE + reg, value); }

void reply(const uint8_t* data, uint32_t length)
{
    g_pCtrlInData = data;
    g_CtrlInLength = length;
}

uint32_t smaller(uint32_t a, uint32_t b) { return a < b ? a : b; }

void get_status(const NU_USB_SETUP_PKT& setup)
{
    uint8_t status = 0;
    if (setup.bmRequestType == RECIPIENT_DEVICE) {
        g_Status.Device = uint8_t(g_RemoteWakeup * 2 + 1);
        status = g_Status.Device;
    } else if (setup.bmRequestType == RECIPIENT_INTERFACE) {
        status = g_Status.Interface;
    } else if (setup.bmRequestType == RECIPIENT_ENDPOINT) {
        const uint8_t* bytes[3] = {&g_Status.Endpoint0, &g_Status.Endpoint1, &g_Status.Endpoint2};
        const uint32_t ep = setup.wIndex & 0x0F;
        status = ep < 3 ? *bytes[ep] : 0;
    }
    g_ReplyBuff[0] = status;
    g_ReplyBuff[1] = 0;
    reply(g_ReplyBuff, 2);
}

void set_feature(const NU_USB_SETUP_PKT& setup, bool on)
{
    const uint8_t recipient = setup.bmRequestType & 0x1F;
    if (recipient == 0 && setup.wValue == FEATURE_REMOTE_WAKEUP)
        g_RemoteWakeup = on ? 1 : 0;
    else if (recipient == 2 && setup.wValue == FEATURE_ENDPOINT_HALT)
        hwctrl.endp[setup.wIndex & 0x0F].halted = on;
}

void get_descriptor(const NU_USB_SETUP_PKT& setup)
{
    const USB_DESCRIPTOR_SET& set = g_UsbDescriptors;
    const uint8_t index = uint8_t(setup.wValue);
    switch (setup.wValue >> 8) {
        case DESC_DEVICE: reply(set.device, set.device_size); break;
        case DESC_CONFIGURATION: reply(set.configuration, smaller(setup.wLength, set.configuration_size)); break;
        case DESC_STRING:
            if (index < 3)
                reply(set.strings[index], smaller(setup.wLength, set.string_sizes[index]));
            break;
        case DESC_DEVICE_QUALIFIER: reply(set.qualifier, set.qualifier_size); break;
        default: break;
    }
}

void dispatch_request(const NU_USB_SETUP_PKT& setup)
{
    switch (setup.bRequest) {
        case GET_STATUS: get_status(setup); break;
        case CLEAR_FEATURE: set_feature(setup, false); break;
        case SET_FEATURE: set_feature(setup, true); break;
        case SET_ADDRESS: link_write(DCFG, uint32_t(setup.wValue) << 4 | 0x40000u | hwctrl.is_speed); break;
        case GET_DESCRIPTOR: get_descriptor(setup); break;
        case GET_CONFIGURATION:
            g_ReplyBuff[0] = uint8_t(g_ConfigValue);
            reply(g_ReplyBuff, 1);
            break;
        case SET_CONFIGURATION:
            g_ConfigValue = setup.wValue;
            hwctrl.is_configured = 1;
            break;
        case GET_INTERFACE:
            g_ReplyBuff[0] = g_AlternateSetting;
            reply(g_ReplyBuff, 1);
            break;
        case SET_INTERFACE: g_AlternateSetting = uint8_t(setup.wValue); break;
        case SET_DESCRIPTOR:
        case SYNCH_FRAME:
        case SET_CONTROL_LINE_STATE: break;
        case SET_LINE_CODING:
            // The host's first line coding is what makes the bulk pipes usable.
            hwctrl.ep0_rx_done = 0;
            OpenPipe();
            HWCTRL_Arm_Bulk_Out();
            break;
        default: EdbgOutputDebugStringA(0, " @@@@@ \n"); break;
    }
}

}  // namespace

void HWCTRL_Process_Setup()
{
    const uint32_t word0 = link_read(EP_FIFO(0));
    const uint32_t word1 = link_read(EP_FIFO(0));
    NU_USB_SETUP_PKT& setup = hwctrl.setup;
    setup.bmRequestType = uint8_t(word0);
    setup.bRequest = uint8_t(word0 >> 8);
    setup.wValue = uint16_t(word0 >> 16);
    setup.wIndex = uint16_t(word1);
    setup.wLength = uint16_t(word1 >> 16);

    reply(nullptr, 0);
    dispatch_request(setup);

    hwctrl.ep0_state = 1;
    link_write(DIEPTSIZ(0), USB_EP0_MAX_PACKET | 0x80000u);
    link_write(DIEPCTL(0), 0x4000000u);
    link_write(DOEPTSIZ(0), USB_EP0_MAX_PACKET | 0x60080000u);
    link_write(DOEPCTL(0), 0x84000000u);
}

void HWCTRL_Process_Ctrl_IN()
{
    const uint32_t intr = link_read(DIEPINT(0));
    link_write(DIEPINT(0), intr);
    if (intr & 1u)
        EdbgOutputDebugString(" CI DONE \n");
    if (!(intr & (1u << 4)) || hwctrl.ep0_state != 1)
        return;
    const uint32_t length = g_CtrlInLength;
    link_write(DIEPTSIZ(0), length | ((length / USB_EP0_MAX_PACKET + 1) % 4) << 19);
    link_write(DIEPCTL(0), 0x84001000u);
    HWCTRL_Write_Fifo(0, g_pCtrlInData, length);
    hwctrl.ep0_state = 0;
}
