// The USB device of the download and upload modes: a CDC serial device (one
// communication interface with an interrupt endpoint, one data interface with bulk-in
// endpoint 0x82 and bulk-out endpoint 0x03) on the OTG controller in device mode, driven
// in slave mode from the USB interrupt. Bulk-out packets land in the download receive
// ring, one packet a slot; answers leave through bulk-in endpoint 2.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------
// Registers

constexpr uint32_t USBOTG_LINK_BASE = 0xEC000000u;
constexpr uint32_t USBOTG_PHY_BASE = 0xEC100000u;
constexpr uint32_t USBOTG_PHY_ENABLE_ADDR = 0xE010E80Cu;  // system controller, bit 0
constexpr uint32_t USB_OTG_INT_NUM = 56;

namespace UsbOtgReg {
constexpr uint32_t GAHBCFG = 0x008, GUSBCFG = 0x00C, GRSTCTL = 0x010, GINTSTS = 0x014, GINTMSK = 0x018, GRXSTSP = 0x020,
                   GRXFSIZ = 0x024, GNPTXFSIZ = 0x028;
constexpr uint32_t DCFG = 0x800, DCTL = 0x804, DSTS = 0x808, DIEPMSK = 0x810, DOEPMSK = 0x814, DAINT = 0x818,
                   DAINTMSK = 0x81C;
constexpr uint32_t PCGCCTL = 0xE00;
constexpr uint32_t PHYPWR = 0x00, PHYCLK = 0x04, RSTCON = 0x08, PHYTUNE = 0x10;

// Endpoint n's registers: control, interrupt, transfer size, DMA address.
constexpr uint32_t DIEPCTL(uint32_t n) { return 0x900 + 0x20 * n; }
constexpr uint32_t DIEPINT(uint32_t n) { return 0x908 + 0x20 * n; }
constexpr uint32_t DIEPTSIZ(uint32_t n) { return 0x910 + 0x20 * n; }
constexpr uint32_t DIEPDMA(uint32_t n) { return 0x914 + 0x20 * n; }
constexpr uint32_t DOEPCTL(uint32_t n) { return 0xB00 + 0x20 * n; }
constexpr uint32_t DOEPINT(uint32_t n) { return 0xB08 + 0x20 * n; }
constexpr uint32_t DOEPTSIZ(uint32_t n) { return 0xB10 + 0x20 * n; }
constexpr uint32_t DOEPDMA(uint32_t n) { return 0xB14 + 0x20 * n; }
constexpr uint32_t EP_FIFO(uint32_t n) { return 0x1000 + 0x1000 * n; }
}  // namespace UsbOtgReg

// ---------------------------------------------------------------------------------------
// Controller state

struct NU_USB_SETUP_PKT {
    uint8_t bmRequestType;
    uint8_t bRequest;
    uint16_t wValue;
    uint16_t wIndex;
    uint16_t wLength;
};

enum USBF_TRANSFER_STATE : uint8_t {
    USBF_XFER_IDLE = 0,
    USBF_XFER_CLAIMED = 1,
    USBF_XFER_SENDING = 2,
    USBF_XFER_LAST_WRITTEN = 3,
};

struct usbf_hwctrl_transfer {
    const uint8_t* data;
    uint32_t remaining_length;
    uint8_t state;
};

struct USBF_HWCTRL_ENDPOINT {
    bool enabled;
    bool halted;
    uint8_t new_trans;
    uint32_t fifo_size;  // maximum packet
    uint32_t fifo_flag;
    uint32_t fifo_base;  // phone address of the endpoint's FIFO window
    uint8_t transfer_type;
    uint32_t transfer_dir;  // 0x80 for IN
    uint8_t interval;
    usbf_hwctrl_transfer transfer;
};

constexpr uint32_t USBF_ENDPOINTS = 16;

struct nu_usbf_hwctrl {
    uint16_t ep0_state;
    uint16_t ep0_rx_done;
    uint16_t is_configured;
    uint32_t is_speed;  // 0 high speed, 1 full speed
    uint32_t intr_msk;
    uint32_t intr_sts;
    uint32_t pre_ep;
    uint32_t used_txfifo[USBF_ENDPOINTS];
    NU_USB_SETUP_PKT setup;
    USBF_HWCTRL_ENDPOINT endp[USBF_ENDPOINTS];
};

enum DEVICE_MODE : uint8_t {
    TARVINE_USB = 0,  // bulk-out data goes to the receive ring
    LINEAR_USB = 1,   // bulk-out data goes to a linear buffer
};

constexpr uint32_t USB_SPEED_HIGH = 0, USB_SPEED_FULL = 1;
constexpr uint32_t USB_HS_BULK_MAX_PACKET = 512, USB_FS_BULK_MAX_PACKET = 64, USB_EP0_MAX_PACKET = 64;
constexpr uint32_t USB_LINEAR_BUFFER_ADDR = 0x4F600000u;
// Endpoints of the CDC function.
constexpr uint8_t USB_EP_NOTIFY = 0x81, USB_EP_BULK_IN = 0x82, USB_EP_BULK_OUT = 0x03;

extern nu_usbf_hwctrl hwctrl;
extern uint8_t g_DeviceMode;
extern uint32_t g_bFullSpeedOnly;

// ---------------------------------------------------------------------------------------
// Interface

uint32_t InitializeUSB(uint32_t mode);
uint32_t UbootWriteData(uint32_t cbData, const uint8_t* pbData);
uint32_t UbootReadData(uint32_t cbData, uint8_t* pbData);
// Waits, within the same bounded poll as UbootWriteData, for bulk-in endpoint 2 to finish
// its transfer; false when it is still busy. A caller that reuses the buffer it handed
// to UbootWriteData waits here first.
bool UbootWaitWriteIdle();
// The receive ring was full and endpoint 3 was left NAKing; the download loop calls this
// once it has freed a slot.
void USBOTG_ResumeReceive();
extern volatile uint32_t g_bUsbRxHeld;

void OTGDEV_SetSoftDisconnect();
void USBOTG_ClearSoftDisconnect();
void USBOTG_CheckCurrentMode(uint8_t* mode);
void SetFullSpeedOnly();
void HWCTRL_Set_Address(uint32_t address);
void OTGDEV_SetHostPath();
uint32_t Trace32_Init();
uint32_t Trace32ReadData();
uint32_t UbootWriteDataObex();
uint16_t endianswap16(uint16_t x);
uint32_t endianswap32(uint32_t x);
void delayLoop(uint32_t count);

// Controller internals, named for the tests that drive them.
void HWCTRL_init();
void USB_Isr_Handler(uint32_t intNum);
void HWCTRL_reset();
void HWCTRL_enumeration();
void OpenPipe();
void HWCTRL_Open_Pipe(uint8_t address, uint8_t attributes, uint32_t maxPacket, uint8_t interval);
void HWCTRL_Process_Setup();
void HWCTRL_Process_Ctrl_IN();
void HWCTRL_Process_OUT(uint32_t ep, uint32_t length);
void HWCTRL_Process_IN_Start(uint32_t ep);
void HWCTRL_Process_IN(uint32_t ep);
// Bytes into an IN endpoint's FIFO, a word at a time, the last word padded.
void HWCTRL_Write_Fifo(uint32_t ep, const uint8_t* data, uint32_t length);
void HWCTRL_Arm_Bulk_Out();

// Descriptors (usbs_descriptors.cpp): the set in use, the bulk packet size patched in at
// enumeration.
struct USB_DESCRIPTOR_SET {
    const uint8_t* device;
    uint32_t device_size;
    uint8_t* configuration;
    uint32_t configuration_size;
    const uint8_t* strings[3];
    uint32_t string_sizes[3];
    const uint8_t* qualifier;
    uint32_t qualifier_size;
};
extern USB_DESCRIPTOR_SET g_UsbDescriptors;
void USB_SetBulkMaxPacket(uint32_t maxPacket);
