// The USB OTG controller at 0xEC000000 in device mode, driven in slave mode (the processor
// moves every word through the FIFOs), and its PHY control block at 0xEC100000.
//
// The controller side: core reset, the global interrupt status with its mask and the
// IRQ line (number 56), the receive-status queue popped through GRXSTSP with the shared
// receive FIFO behind it, one transmit FIFO per IN endpoint, endpoint control, interrupt
// and transfer-size registers, device address and speed, soft disconnect.
//
// The host side of the cable reaches the controller through the `host_*` calls below, one
// bus transaction each, never blocking: a transaction the device cannot take yet is
// answered with NAK, as the wire would, and the host tries again later.
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace vorn::hw {

class Syscon;
class VicChain;

class UsbPhy : public Device {
public:
    static constexpr uint32_t kBase = 0xEC100000u, kSize = 0x100u;
    static constexpr uint32_t PHYPWR = 0x00, PHYCLK = 0x04, RSTCON = 0x08, PHYTUNE = 0x10;

    explicit UsbPhy(Board&) {}
    std::string_view name() const override { return "USB PHY"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

    // The PHY has been through a reset pulse and is held out of reset.
    bool ready() const { return pulsed_ && rstcon_ == 0; }
    uint32_t tune() const { return phytune_; }

private:
    uint32_t phypwr_ = 0, phyclk_ = 0, rstcon_ = 1, phytune_ = 0;
    bool pulsed_ = false;
};

enum class UsbSpeed : uint8_t { High, Full };

class UsbOtg : public Device {
public:
    static constexpr uint32_t kBase = 0xEC000000u, kSize = 0x20000u;
    static constexpr unsigned kIrqLine = 56;
    static constexpr unsigned kEndpoints = 16;

    // Register offsets.
    static constexpr uint32_t GOTGCTL = 0x000, GAHBCFG = 0x008, GUSBCFG = 0x00C, GRSTCTL = 0x010, GINTSTS = 0x014,
                              GINTMSK = 0x018, GRXSTSR = 0x01C, GRXSTSP = 0x020, GRXFSIZ = 0x024, GNPTXFSIZ = 0x028;
    static constexpr uint32_t DCFG = 0x800, DCTL = 0x804, DSTS = 0x808, DIEPMSK = 0x810, DOEPMSK = 0x814, DAINT = 0x818,
                              DAINTMSK = 0x81C;
    static constexpr uint32_t DIEPCTL0 = 0x900, DOEPCTL0 = 0xB00, kEpStride = 0x20;
    static constexpr uint32_t EPCTL = 0x0, EPINT = 0x8, EPTSIZ = 0x10, EPDMA = 0x14;
    static constexpr uint32_t PCGCCTL = 0xE00;
    static constexpr uint32_t kFifoBase = 0x1000, kFifoStride = 0x1000;

    // GINTSTS bits.
    static constexpr uint32_t kCurModeHost = 1u << 0, kRxFlvl = 1u << 4, kUsbSuspend = 1u << 11, kUsbReset = 1u << 12,
                              kEnumDone = 1u << 13, kInEpInt = 1u << 18, kOutEpInt = 1u << 19, kWakeUp = 1u << 31;
    // GRSTCTL bits.
    static constexpr uint32_t kCoreSoftReset = 1u << 0, kRxFifoFlush = 1u << 4, kTxFifoFlush = 1u << 5,
                              kAhbIdle = 1u << 31;
    // Endpoint control bits.
    static constexpr uint32_t kEpEnable = 1u << 31, kEpDisable = 1u << 30, kSetNak = 1u << 27, kClearNak = 1u << 26,
                              kNakStatus = 1u << 17, kEpActive = 1u << 15, kMaxPacketMask = 0x7FF;
    // Endpoint interrupt bits.
    static constexpr uint32_t kXferComplete = 1u << 0, kSetupDone = 1u << 3, kInTokenTxEmpty = 1u << 4;
    // Receive-status packet kinds (GRXSTSP bits 20..17).
    static constexpr uint32_t kPktOutData = 2, kPktSetupData = 6;
    static constexpr uint32_t kDctlSoftDisconnect = 1u << 1;
    static constexpr uint32_t kGahbGlobalIrq = 1u << 0;

    explicit UsbOtg(Board& board) : board_(board) {}
    std::string_view name() const override { return "USB OTG"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

    // ---- the host side of the cable, one transaction a call ----
    // Whether the device's pull-up shows it on the bus.
    bool host_sees_device() const;
    // Bus reset followed by speed negotiation; false when nothing is attached.
    bool host_reset(UsbSpeed host_speed);
    // A SETUP packet to endpoint 0.
    bool host_setup(const std::array<uint8_t, 8>& packet);
    // An OUT data packet; false is a NAK (endpoint not armed, or the packet too long).
    bool host_out(unsigned ep, const std::vector<uint8_t>& packet);
    // An IN token; nothing is a NAK, a packet (possibly empty) is the device's answer.
    std::optional<std::vector<uint8_t>> host_in(unsigned ep);

    // ---- what a test looks at ----
    uint32_t device_address() const { return (dcfg_ >> 4) & 0x7F; }
    bool suspended() const { return (pcgcctl_ & 1u) != 0; }
    uint32_t max_packet(unsigned ep, bool in) const { return (in ? in_[ep] : out_[ep]).ctl & kMaxPacketMask; }
    size_t rx_queue_depth() const { return rx_status_.size(); }
    // An IN transfer the processor has armed and the host has not taken in full yet.
    bool in_transfer_armed(unsigned ep) const { return ep < kEndpoints && (in_[ep].ctl & kEpEnable) != 0; }

private:
    struct Endpoint {
        uint32_t ctl = 0, intr = 0, tsiz = 0, dma = 0;
        std::deque<uint8_t> tx;  // IN endpoints: bytes the processor wrote to the FIFO
    };
    struct RxEntry {
        uint32_t status;
        std::vector<uint8_t> data;
    };

    void core_reset();
    void flush_fifos(uint32_t grstctl);
    uint32_t gintsts() const;
    uint32_t daint() const;
    void write_endpoint(uint32_t offset, uint32_t value);
    uint32_t read_endpoint(uint32_t offset) const;
    uint32_t pop_rx_status();
    uint32_t pop_rx_word();
    void push_tx_word(unsigned ep, uint32_t value);
    void push_rx(uint32_t kind, unsigned ep, const std::vector<uint8_t>& data);
    void update_irq();
    // The models this one drives or reads, found on first use: an interrupt line is set at
    // every register access, too often to search the board each time.
    VicChain& vic() const;
    Syscon& syscon() const;
    UsbPhy& phy() const;

    Board& board_;
    mutable VicChain* vic_ = nullptr;
    mutable Syscon* syscon_ = nullptr;
    mutable UsbPhy* phy_ = nullptr;
    uint32_t gahbcfg_ = 0, gusbcfg_ = 0, gintsts_ = 0, gintmsk_ = 0, grxfsiz_ = 0, gnptxfsiz_ = 0;
    uint32_t dcfg_ = 0, dctl_ = kDctlSoftDisconnect, dsts_ = 0, diepmsk_ = 0, doepmsk_ = 0, daintmsk_ = 0;
    uint32_t pcgcctl_ = 0;
    bool core_started_ = false;
    std::array<Endpoint, kEndpoints> in_{}, out_{};
    std::deque<RxEntry> rx_status_;  // entries not popped yet
    std::deque<uint8_t> rx_fifo_;    // data of popped entries, read through any FIFO window
};

}  // namespace vorn::hw
