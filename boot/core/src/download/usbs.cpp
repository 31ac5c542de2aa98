// The OTG controller in device mode: start-up, bus reset and enumeration, the pipes,
// the interrupt handler and the bulk data paths.
#include "core/usbs.h"

#include "base/debug.h"
#include "base/le_bytes.h"
#include "core/dload.h"
#include "base/intr.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

#include <cstring>

using namespace UsbOtgReg;

nu_usbf_hwctrl hwctrl;
uint8_t g_DeviceMode;
uint32_t g_bFullSpeedOnly;
volatile uint32_t g_bUsbRxHeld;

namespace {

uint8_t* g_pDownPt = phys_ptr<uint8_t>(USB_LINEAR_BUFFER_ADDR);
uint8_t* g_pReadPt = phys_ptr<uint8_t>(USB_LINEAR_BUFFER_ADDR);

// GINTSTS bits.
constexpr uint32_t INT_CURMODE_HOST = 1u << 0, INT_RX_FIFO_NOT_EMPTY = 1u << 4, INT_SUSPEND = 1u << 11,
                   INT_RESET = 1u << 12, INT_ENUMDONE = 1u << 13, INT_IN_EP = 1u << 18, INT_OUT_EP = 1u << 19,
                   INT_RESUME = 1u << 31;
constexpr uint32_t INTR_MSK = 0x800C3810u;
// Endpoint control and interrupt bits.
constexpr uint32_t DEPCTL_EPENA_CNAK = 0x84000000u, DEPCTL_SNAK = 1u << 27, DEPCTL_OPEN = 0x18008000u;
constexpr uint32_t DEPINT_ALL = 0xFFFFFFFFu, DEPINT_XFER_DONE = 1u << 0, DEPINT_TX_EMPTY = 1u << 4;
constexpr uint32_t DEPTSIZ_ONE_PACKET = 1u << 19;
constexpr uint32_t DCFG_BASE = 0x40000u, DCFG_FULL_SPEED = 1u, DCTL_SOFT_DISCONNECT = 1u << 1;
// Receive-status fields.
constexpr uint32_t RX_PKT_OUT_DATA = 2, RX_PKT_SETUP = 6;
constexpr uint32_t kTxPolls = 1000, kTxPollUs = 10;

uint32_t link_read(uint32_t reg) { return reg_read32(USBOTG_LINK_BASE + reg); }
void link_write(uint32_t reg, uint32_t value) { reg_write32(USBOTG_LINK_BASE + reg, value); }
void phy_write(uint32_t reg, uint32_t value) { reg_write32(USBOTG_PHY_BASE + reg, value); }

uint32_t bulk_max_packet()
{
    return hwctrl.is_speed == USB_SPEED_FULL ? USB_FS_BULK_MAX_PACKET : USB_HS_BULK_MAX_PACKET;
}

void read_fifo_words(uint32_t ep, uint8_t* dst, uint32_t length)
{
    for (uint32_t i = 0; i < length; i += 4) {
        uint8_t word[4];
        le32_put(word, link_read(EP_FIFO(ep)));
        std::memcpy(dst + i, word, length - i < 4 ? length - i : 4);
    }
}

// The ring has one slot less than its size: a full ring would look empty.
bool ring_has_room() { return uint16_t((g_Dload.wInBuffCnt + 1) % DLOAD_PACKET_BUFF_MAX) != g_Dload.wOutBuffCnt; }

// A packet longer than a slot (the status field counts up to 2,047 bytes) is drained from
// the FIFO and dropped: copied, it would spill into the next slot, or past the last one.
void store_in_ring(uint32_t length)
{
    if (length > DLOAD_PACKET_SIZE) {
        for (uint32_t i = 0; i < length; i += 4)
            (void)link_read(EP_FIFO(USB_EP_BULK_OUT & 0x0F));
        EdbgOutputDebugString("[USB] bulk-out packet of %d bytes dropped\n", int(length));
        return;
    }
    const uint16_t slot = g_Dload.wInBuffCnt;
    g_Dload.wRxByte[slot] = uint16_t(length);
    read_fifo_words(USB_EP_BULK_OUT & 0x0F, DloadRingSlot(slot), length);
    g_Dload.wInBuffCnt = uint16_t((slot + 1) % DLOAD_PACKET_BUFF_MAX);
}

void handle_rx_status()
{
    const uint32_t status = link_read(GRXSTSP);
    const uint32_t kind = (status >> 17) & 0xF;
    const uint32_t length = (status >> 4) & 0x7FF;
    const uint32_t ep = status & 0xF;
    if (kind == RX_PKT_SETUP) {
        if (hwctrl.ep0_state == 0)
            HWCTRL_Process_Setup();
    } else if (kind == RX_PKT_OUT_DATA) {
        if (ep == 0) {
            if (hwctrl.ep0_rx_done == 0) {
                // The line coding of SET_LINE_CODING: read and dropped.
                uint8_t dropped[USB_EP0_MAX_PACKET];
                read_fifo_words(0, dropped, length < sizeof dropped ? length : sizeof dropped);
                hwctrl.ep0_rx_done = 1;
                hwctrl.ep0_state = 1;
            }
        } else {
            HWCTRL_Process_OUT(ep, length);
        }
    }
}

void handle_in_endpoints()
{
    const uint32_t pending = link_read(DAINT) & link_read(DAINTMSK);
    if (pending & 1u) {
        HWCTRL_Process_Ctrl_IN();
        return;
    }
    for (uint32_t ep = 1; ep < USBF_ENDPOINTS; ++ep)
        if (pending & (1u << ep))
            HWCTRL_Process_IN(ep);
}

void handle_out_endpoints()
{
    const uint32_t pending = link_read(DAINT) & link_read(DAINTMSK);
    if (pending & (1u << 16)) {
        link_write(DOEPINT(0), link_read(DOEPINT(0)));
        return;
    }
    for (uint32_t ep = 1; ep < USBF_ENDPOINTS; ++ep) {
        if (!(pending & (1u << (ep + 16))))
            continue;
        const uint32_t intr = link_read(DOEPINT(ep));
        link_write(DOEPINT(ep), intr);
        if (ep == 2 && (intr & DEPINT_XFER_DONE))
            HWCTRL_Arm_Bulk_Out();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Start-up

uint32_t InitializeUSB(uint32_t mode)
{
    hwctrl.is_configured = 0;
    hwctrl.ep0_rx_done = 1;
    g_DeviceMode = mode;
    g_bUsbRxHeld = 0;
    USB_SetBulkMaxPacket(g_bFullSpeedOnly ? USB_FS_BULK_MAX_PACKET : USB_HS_BULK_MAX_PACKET);
    BOOT_Register_ISR(USB_OTG_INT_NUM, USB_Isr_Handler);
    HWCTRL_init();
    return 1;
}

void HWCTRL_init()
{
    reg_set32(USBOTG_PHY_ENABLE_ADDR, 1u);
    SysCon_Drv_USB_Oscillator(1);

    phy_write(PHYPWR, 0x30);
    phy_write(PHYCLK, 0x23);
    phy_write(RSTCON, 1);
    delayLoop(100);
    phy_write(RSTCON, 0);
    delayLoop(100);

    link_write(GRSTCTL, 1);
    while (!(link_read(GRSTCTL) & (1u << 31))) {
    }
    if (g_bFullSpeedOnly)
        phy_write(PHYTUNE, 0x2988);
    delayLoop(100);

    link_write(GAHBCFG, 1);
    link_write(GUSBCFG, g_bFullSpeedOnly ? 0x544Fu : 0x540Fu);

    uint8_t hostMode = 0;
    USBOTG_CheckCurrentMode(&hostMode);
    if (hostMode) {
        EdbgOutputDebugString("Error : Current Mode is Host\n");
        return;
    }

    delayLoop(10000);
    USBOTG_ClearSoftDisconnect();
    link_write(DCFG, DCFG_BASE | (g_bFullSpeedOnly ? DCFG_FULL_SPEED : 0));
    link_write(GAHBCFG, 1);
    hwctrl.intr_msk = INTR_MSK;
    link_write(GINTMSK, INTR_MSK);
    reg_clear32(USBOTG_LINK_BASE + PCGCCTL, 1u);
}

// ---------------------------------------------------------------------------------------
// Interrupt handler

void USB_Isr_Handler(uint32_t)
{
    const uint32_t status = link_read(GINTSTS);
    link_write(GINTSTS, status);

    if (status & INT_RESET)
        HWCTRL_reset();
    if (status & INT_ENUMDONE) {
        const uint32_t speed = (link_read(DSTS) >> 1) & 3u;
        if (speed == 0)
            hwctrl.is_speed = USB_SPEED_HIGH;
        else if (speed == 1)
            hwctrl.is_speed = USB_SPEED_FULL;
        HWCTRL_enumeration();
    }
    if (status & INT_RESUME)
        reg_clear32(USBOTG_LINK_BASE + PCGCCTL, 1u);
    if (status & INT_SUSPEND)
        reg_set32(USBOTG_LINK_BASE + PCGCCTL, 1u);
    if (status & INT_RX_FIFO_NOT_EMPTY)
        handle_rx_status();
    if (status & INT_IN_EP)
        handle_in_endpoints();
    if (status & INT_OUT_EP)
        handle_out_endpoints();
}

void HWCTRL_reset()
{
    for (USBF_HWCTRL_ENDPOINT& ep : hwctrl.endp)
        ep = {};
    hwctrl.is_configured = 0;
    hwctrl.ep0_state = 0;
    hwctrl.ep0_rx_done = 1;
    hwctrl.pre_ep = 0;
    link_write(DCFG, DCFG_BASE);
    reg_clear32(USBOTG_LINK_BASE + DCTL, 0x70u);
    for (uint32_t ep = 0; ep < USBF_ENDPOINTS; ++ep) {
        reg_set32(USBOTG_LINK_BASE + DIEPCTL(ep), DEPCTL_SNAK);
        reg_set32(USBOTG_LINK_BASE + DOEPCTL(ep), DEPCTL_SNAK);
    }
    link_write(GAHBCFG, 1);
    link_write(DAINTMSK, 0x10001u);
    link_write(DOEPMSK, 0x0Du);
    link_write(DIEPMSK, 0x1Du);
    link_write(GRXFSIZ, 512);
    link_write(GNPTXFSIZ, 0x02000200u);
    reg_clear32(USBOTG_LINK_BASE + PCGCCTL, 1u);
    link_write(GRSTCTL, 0x30);
    OpenPipe();
    HWCTRL_Arm_Bulk_Out();
}

void HWCTRL_enumeration()
{
    USBF_HWCTRL_ENDPOINT& ep0 = hwctrl.endp[0];
    ep0.fifo_base = USBOTG_LINK_BASE + EP_FIFO(0);
    ep0.fifo_size = USB_EP0_MAX_PACKET;
    link_write(DIEPCTL(0), 0);
    link_write(DOEPTSIZ(0), USB_EP0_MAX_PACKET | 0x60080000u);
    link_write(DOEPCTL(0), DEPCTL_EPENA_CNAK);
    USB_SetBulkMaxPacket(bulk_max_packet());
}

void OpenPipe()
{
    const uint32_t maxPacket = bulk_max_packet();
    HWCTRL_Open_Pipe(USB_EP_NOTIFY, 3, maxPacket, 0);
    HWCTRL_Open_Pipe(USB_EP_BULK_IN, 2, maxPacket, 0);
    HWCTRL_Open_Pipe(USB_EP_BULK_OUT, 2, maxPacket, 0);
}

void HWCTRL_Open_Pipe(uint8_t address, uint8_t attributes, uint32_t maxPacket, uint8_t interval)
{
    const uint32_t n = address & 0x0F;
    USBF_HWCTRL_ENDPOINT& ep = hwctrl.endp[n];
    ep.enabled = true;
    ep.halted = false;
    ep.fifo_base = USBOTG_LINK_BASE + EP_FIFO(n);
    ep.fifo_size = maxPacket;
    ep.transfer_type = attributes & 3;
    ep.transfer_dir = address & 0x80;
    ep.interval = interval;
    for (const bool in : {false, true}) {
        link_write(in ? DIEPINT(n) : DOEPINT(n), DEPINT_ALL);
        link_write(in ? DIEPTSIZ(n) : DOEPTSIZ(n), maxPacket | DEPTSIZ_ONE_PACKET);
        link_write(in ? DIEPDMA(n) : DOEPDMA(n), 0);
        link_write(in ? DIEPCTL(n) : DOEPCTL(n), uint32_t(ep.transfer_type) << 18 | DEPCTL_OPEN | maxPacket);
    }
    reg_set32(USBOTG_LINK_BASE + DAINTMSK, (1u << n) | (1u << (n + 16)));
}

// ---------------------------------------------------------------------------------------
// FIFOs and bulk out

void HWCTRL_Write_Fifo(uint32_t ep, const uint8_t* data, uint32_t length)
{
    for (uint32_t i = 0; i < length; i += 4) {
        uint8_t word[4] = {};
        std::memcpy(word, data + i, length - i < 4 ? length - i : 4);
        link_write(EP_FIFO(ep), le32_get(word));
    }
}

void HWCTRL_Arm_Bulk_Out()
{
    link_write(DOEPCTL(USB_EP_BULK_OUT & 0x0F), link_read(DOEPCTL(USB_EP_BULK_OUT & 0x0F)) | DEPCTL_EPENA_CNAK);
}

void HWCTRL_Process_OUT(uint32_t ep, uint32_t length)
{
    link_write(DOEPINT(ep), DEPINT_ALL);
    if (ep != (USB_EP_BULK_OUT & 0x0F))
        return;
    const uint32_t maxPacket = hwctrl.endp[ep].fifo_size ? hwctrl.endp[ep].fifo_size : bulk_max_packet();
    const uint32_t rounded = (length + 3) & ~3u;
    const uint32_t packets = rounded / maxPacket + (length % maxPacket ? 1 : 0);
    link_write(DOEPTSIZ(ep), rounded | packets << 19);

    if (g_DeviceMode == TARVINE_USB) {
        if (length != 0)
            store_in_ring(length);
        if (!ring_has_room()) {
            // Left NAKing: the host keeps the next packet until the download loop has
            // drained a slot, instead of it overwriting one not read yet.
            g_bUsbRxHeld = 1;
            return;
        }
    } else {
        read_fifo_words(ep, g_pDownPt, length);
        g_pDownPt += length;
    }
    HWCTRL_Arm_Bulk_Out();
}

void USBOTG_ResumeReceive()
{
    if (!g_bUsbRxHeld || !ring_has_room())
        return;
    g_bUsbRxHeld = 0;
    HWCTRL_Arm_Bulk_Out();
}

uint32_t UbootReadData(uint32_t cbData, uint8_t* pbData)
{
    while (!hwctrl.is_configured || uint32_t(g_pDownPt - g_pReadPt) < cbData)
        cpu_wait_for_interrupt();
    for (uint32_t i = 0; i < cbData; ++i) {
        pbData[i] = g_pReadPt[i];
        g_pReadPt[i] = 0xFF;
    }
    g_pReadPt += cbData;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Bulk in

bool UbootWaitWriteIdle()
{
    const usbf_hwctrl_transfer& transfer = hwctrl.endp[USB_EP_BULK_IN & 0x0F].transfer;
    for (uint32_t poll = 0; transfer.state != USBF_XFER_IDLE; ++poll) {
        if (poll == kTxPolls)
            return false;
        PWM_Drv_Delay(kTxPollUs);
    }
    return true;
}

uint32_t UbootWriteData(uint32_t cbData, const uint8_t* pbData)
{
    const uint32_t ep = USB_EP_BULK_IN & 0x0F;
    (void)UbootWaitWriteIdle();  // a transfer still busy after the wait is replaced
    usbf_hwctrl_transfer& transfer = hwctrl.endp[ep].transfer;
    transfer.state = USBF_XFER_CLAIMED;
    transfer.data = pbData;
    transfer.remaining_length = cbData;
    HWCTRL_Process_IN_Start(ep);
    return 1;
}

void HWCTRL_Process_IN_Start(uint32_t ep)
{
    USBF_HWCTRL_ENDPOINT& endpoint = hwctrl.endp[ep];
    const uint32_t maxPacket = endpoint.fifo_size;
    const uint32_t length = endpoint.transfer.remaining_length;
    link_write(DIEPINT(ep), DEPINT_ALL);
    link_write(DIEPTSIZ(ep), length | (length / maxPacket + (length % maxPacket ? 1 : 0)) << 19);
    const uint32_t control = (link_read(DIEPCTL(ep)) & 0x7800u) | DEPCTL_EPENA_CNAK | ep << 22 | 0x88000u | maxPacket;
    // The controller wants the enable written repeatedly before it takes it.
    for (int i = 0; i < 100; ++i)
        link_write(DIEPCTL(ep), control);
    endpoint.transfer.state = USBF_XFER_SENDING;
}

void HWCTRL_Process_IN(uint32_t ep)
{
    USBF_HWCTRL_ENDPOINT& endpoint = hwctrl.endp[ep];
    const uint32_t intr = link_read(DIEPINT(ep));
    link_write(DIEPINT(ep), intr);
    if (intr & DEPINT_XFER_DONE) {
        reg_set32(USBOTG_LINK_BASE + DIEPCTL(ep), DEPCTL_SNAK);
        endpoint.transfer.state = USBF_XFER_IDLE;
    }
    if ((intr & DEPINT_TX_EMPTY) && endpoint.transfer.state == USBF_XFER_SENDING) {
        usbf_hwctrl_transfer& transfer = endpoint.transfer;
        const uint32_t n =
            transfer.remaining_length < endpoint.fifo_size ? transfer.remaining_length : endpoint.fifo_size;
        HWCTRL_Write_Fifo(ep, transfer.data, n);
        transfer.data += n;
        transfer.remaining_length -= n;
        if (transfer.remaining_length == 0)
            transfer.state = USBF_XFER_LAST_WRITTEN;
    }
}

// ---------------------------------------------------------------------------------------
// Small services

void OTGDEV_SetSoftDisconnect() { reg_set32(USBOTG_LINK_BASE + DCTL, DCTL_SOFT_DISCONNECT); }
void USBOTG_ClearSoftDisconnect() { reg_clear32(USBOTG_LINK_BASE + DCTL, DCTL_SOFT_DISCONNECT); }
void USBOTG_CheckCurrentMode(uint8_t* mode) { *mode = uint8_t(link_read(GINTSTS) & INT_CURMODE_HOST); }
void SetFullSpeedOnly() { g_bFullSpeedOnly = 1; }
void HWCTRL_Set_Address(uint32_t address) { link_write(DCFG, address << 4 | DCFG_BASE | (link_read(DCFG) & ~0x3F0u)); }
void OTGDEV_SetHostPath() { reg_set32(USBOTG_PHY_BASE + PHYCLK, 1u << 6); }
uint32_t Trace32_Init() { return 1; }
uint32_t Trace32ReadData() { return 1; }
uint32_t UbootWriteDataObex() { return 1; }
uint16_t endianswap16(uint16_t x) { return x; }
uint32_t endianswap32(uint32_t x) { return x; }
void delayLoop(uint32_t count) { cpu_spin_loops(count * 1001); }
