#include "hw/models/usb_otg.h"

#include "hw/models/syscon.h"
#include "hw/models/vic_chain.h"

#include <algorithm>

namespace vorn::hw {

namespace {

constexpr uint32_t kTsizXferMask = 0x7FFFF;
constexpr unsigned kTsizPktShift = 19;
constexpr uint32_t kTsizPktMask = 0x3FF;
// Control bits that act when written and never read back.
constexpr uint32_t kEpCtlStrobes = UsbOtg::kSetNak | UsbOtg::kClearNak | UsbOtg::kEpDisable | (3u << 28);
constexpr uint32_t kGintstsWriteToClear = UsbOtg::kUsbSuspend | UsbOtg::kUsbReset | UsbOtg::kEnumDone | UsbOtg::kWakeUp;

// Endpoint 0 encodes its packet size in two bits (64, 32, 16 or 8 bytes); the others
// hold it in bytes.
uint32_t packet_limit(unsigned ep, uint32_t ctl) { return ep == 0 ? 64u >> (ctl & 3u) : ctl & UsbOtg::kMaxPacketMask; }

}  // namespace

// ---- PHY ----

uint32_t UsbPhy::read(uint32_t offset, unsigned width)
{
    uint32_t value = 0;
    switch (offset & ~3u) {
        case PHYPWR: value = phypwr_; break;
        case PHYCLK: value = phyclk_; break;
        case RSTCON: value = rstcon_; break;
        case PHYTUNE: value = phytune_; break;
        default: break;
    }
    return lane_extract(value, offset, width);
}

void UsbPhy::write(uint32_t offset, unsigned width, uint32_t value)
{
    switch (offset & ~3u) {
        case PHYPWR: phypwr_ = value; break;
        case PHYCLK: phyclk_ = value; break;
        case RSTCON:
            if (rstcon_ && !value)
                pulsed_ = true;
            rstcon_ = value;
            break;
        case PHYTUNE: phytune_ = value; break;
        default: break;
    }
}

// ---- controller registers ----

uint32_t UsbOtg::read(uint32_t offset, unsigned width)
{
    uint32_t value = 0;
    // Data words leave a packet already popped from the receive queue: no interrupt
    // source changes with them.
    if (offset >= kFifoBase)
        return lane_extract(pop_rx_word(), offset, width);
    switch (offset & ~3u) {
        case GAHBCFG: value = gahbcfg_; break;
        case GUSBCFG: value = gusbcfg_; break;
        case GRSTCTL: value = kAhbIdle; break;
        case GINTSTS: value = gintsts(); break;
        case GINTMSK: value = gintmsk_; break;
        case GRXSTSR: value = rx_status_.empty() ? 0 : rx_status_.front().status; break;
        case GRXSTSP: value = pop_rx_status(); break;
        case GRXFSIZ: value = grxfsiz_; break;
        case GNPTXFSIZ: value = gnptxfsiz_; break;
        case DCFG: value = dcfg_; break;
        case DCTL: value = dctl_; break;
        case DSTS: value = dsts_; break;
        case DIEPMSK: value = diepmsk_; break;
        case DOEPMSK: value = doepmsk_; break;
        case DAINT: value = daint(); break;
        case DAINTMSK: value = daintmsk_; break;
        case PCGCCTL: value = pcgcctl_; break;
        default:
            if (offset >= DIEPCTL0 && offset < DOEPCTL0 + kEndpoints * kEpStride)
                value = read_endpoint(offset & ~3u);
            break;
    }
    update_irq();
    return lane_extract(value, offset, width);
}

void UsbOtg::write(uint32_t offset, unsigned width, uint32_t value)
{
    if (offset >= kFifoBase) {
        push_tx_word((offset - kFifoBase) / kFifoStride, value);
        update_irq();
        return;
    }
    switch (offset & ~3u) {
        case GAHBCFG: gahbcfg_ = value; break;
        case GUSBCFG: gusbcfg_ = value; break;
        case GRSTCTL:
            if (value & kCoreSoftReset)
                core_reset();
            flush_fifos(value);
            break;
        case GINTSTS: gintsts_ &= ~(value & kGintstsWriteToClear); break;
        case GINTMSK: gintmsk_ = value; break;
        case GRXFSIZ: grxfsiz_ = value; break;
        case GNPTXFSIZ: gnptxfsiz_ = value; break;
        case DCFG: dcfg_ = value; break;
        case DCTL: dctl_ = value; break;
        case DIEPMSK: diepmsk_ = value; break;
        case DOEPMSK: doepmsk_ = value; break;
        case DAINTMSK: daintmsk_ = value; break;
        case PCGCCTL: pcgcctl_ = value; break;
        default:
            if (offset >= DIEPCTL0 && offset < DOEPCTL0 + kEndpoints * kEpStride)
                write_endpoint(offset & ~3u, value);
            break;
    }
    update_irq();
}

void UsbOtg::core_reset()
{
    gintsts_ = 0;
    in_ = {};
    out_ = {};
    rx_status_.clear();
    rx_fifo_.clear();
    core_started_ = true;
}

void UsbOtg::flush_fifos(uint32_t grstctl)
{
    if (grstctl & kRxFifoFlush) {
        rx_status_.clear();
        rx_fifo_.clear();
    }
    if (grstctl & kTxFifoFlush)
        for (Endpoint& ep : in_)
            ep.tx.clear();
}

uint32_t UsbOtg::gintsts() const
{
    uint32_t value = gintsts_;
    if (!rx_status_.empty())
        value |= kRxFlvl;
    const uint32_t pending = daint() & daintmsk_;
    if (pending & 0xFFFFu)
        value |= kInEpInt;
    if (pending >> 16)
        value |= kOutEpInt;
    return value;
}

uint32_t UsbOtg::daint() const
{
    uint32_t value = 0;
    for (unsigned n = 0; n < kEndpoints; ++n) {
        if (in_[n].intr & diepmsk_)
            value |= 1u << n;
        if (out_[n].intr & doepmsk_)
            value |= 1u << (n + 16);
    }
    return value;
}

uint32_t UsbOtg::read_endpoint(uint32_t offset) const
{
    const bool in = offset < DOEPCTL0;
    const uint32_t rel = offset - (in ? DIEPCTL0 : DOEPCTL0);
    const Endpoint& ep = (in ? in_ : out_)[rel / kEpStride];
    switch (rel % kEpStride) {
        case EPCTL: return ep.ctl;
        case EPINT: return ep.intr;
        case EPTSIZ: return ep.tsiz;
        case EPDMA: return ep.dma;
        default: return 0;
    }
}

void UsbOtg::write_endpoint(uint32_t offset, uint32_t value)
{
    const bool in = offset < DOEPCTL0;
    const uint32_t rel = offset - (in ? DIEPCTL0 : DOEPCTL0);
    Endpoint& ep = (in ? in_ : out_)[rel / kEpStride];
    switch (rel % kEpStride) {
        case EPCTL: {
            uint32_t ctl = (value & ~(kEpCtlStrobes | kNakStatus)) | (ep.ctl & kNakStatus);
            if (value & kSetNak)
                ctl |= kNakStatus;
            if (value & kClearNak)
                ctl &= ~kNakStatus;
            if (value & kEpDisable)
                ctl &= ~kEpEnable;
            ep.ctl = ctl;
            break;
        }
        case EPINT: ep.intr &= ~value; break;
        case EPTSIZ: ep.tsiz = value; break;
        case EPDMA: ep.dma = value; break;
        default: break;
    }
}

uint32_t UsbOtg::pop_rx_status()
{
    if (rx_status_.empty())
        return 0;
    RxEntry entry = std::move(rx_status_.front());
    rx_status_.pop_front();
    rx_fifo_.insert(rx_fifo_.end(), entry.data.begin(), entry.data.end());
    // The FIFO holds whole words: a packet's last word is padded.
    while (rx_fifo_.size() % 4)
        rx_fifo_.push_back(0);
    return entry.status;
}

uint32_t UsbOtg::pop_rx_word()
{
    uint32_t value = 0;
    for (unsigned i = 0; i < 4 && !rx_fifo_.empty(); ++i) {
        value |= uint32_t(rx_fifo_.front()) << (8 * i);
        rx_fifo_.pop_front();
    }
    return value;
}

void UsbOtg::push_tx_word(unsigned ep, uint32_t value)
{
    if (ep >= kEndpoints)
        return;
    for (unsigned i = 0; i < 4; ++i)
        in_[ep].tx.push_back(uint8_t(value >> (8 * i)));
}

void UsbOtg::push_rx(uint32_t kind, unsigned ep, const std::vector<uint8_t>& data)
{
    const uint32_t status = kind << 17 | uint32_t(data.size() & 0x7FF) << 4 | (ep & 0xF);
    rx_status_.push_back({status, data});
}

void UsbOtg::update_irq()
{
    const bool level = (gahbcfg_ & kGahbGlobalIrq) && (gintsts() & gintmsk_);
    vic().set_line(kIrqLine, level);
}

VicChain& UsbOtg::vic() const
{
    if (!vic_)
        vic_ = &board_.get<VicChain>();
    return *vic_;
}

Syscon& UsbOtg::syscon() const
{
    if (!syscon_)
        syscon_ = &board_.get<Syscon>();
    return *syscon_;
}

UsbPhy& UsbOtg::phy() const
{
    if (!phy_)
        phy_ = &board_.get<UsbPhy>();
    return *phy_;
}

// ---- host side ----

bool UsbOtg::host_sees_device() const
{
    const bool phy_on = (syscon().read(Syscon::USB_PHY_CONTROL, 4) & 1u) != 0;
    return core_started_ && phy_on && phy().ready() && !(dctl_ & kDctlSoftDisconnect) && !(gintsts_ & kCurModeHost);
}

bool UsbOtg::host_reset(UsbSpeed host_speed)
{
    if (!host_sees_device())
        return false;
    // A device restricted to full speed (DCFG speed 1) never answers the high-speed chirp.
    const bool full = host_speed == UsbSpeed::Full || (dcfg_ & 3u) == 1u;
    dsts_ = (dsts_ & ~6u) | (full ? 1u : 0u) << 1;
    gintsts_ |= kUsbReset | kEnumDone;
    update_irq();
    return true;
}

bool UsbOtg::host_setup(const std::array<uint8_t, 8>& packet)
{
    if (!host_sees_device())
        return false;
    // A SETUP starts a new control transfer: what endpoint 0 still held is dropped.
    in_[0].tx.clear();
    in_[0].ctl &= ~kEpEnable;
    push_rx(kPktSetupData, 0, std::vector<uint8_t>(packet.begin(), packet.end()));
    out_[0].intr |= kSetupDone;
    update_irq();
    return true;
}

bool UsbOtg::host_out(unsigned ep, const std::vector<uint8_t>& packet)
{
    if (ep >= kEndpoints || !host_sees_device())
        return false;
    Endpoint& e = out_[ep];
    if (!(e.ctl & kEpEnable) || (e.ctl & kNakStatus) || packet.size() > packet_limit(ep, e.ctl))
        return false;
    push_rx(kPktOutData, ep, packet);
    // Each armed transfer takes one packet; the endpoint NAKs until it is armed again.
    e.ctl = (e.ctl & ~kEpEnable) | kNakStatus;
    e.intr |= kXferComplete;
    update_irq();
    return true;
}

std::optional<std::vector<uint8_t>> UsbOtg::host_in(unsigned ep)
{
    if (ep >= kEndpoints || !host_sees_device())
        return std::nullopt;
    Endpoint& e = in_[ep];
    const uint32_t remaining = e.tsiz & kTsizXferMask;
    const uint32_t length = std::min(remaining, packet_limit(ep, e.ctl));
    const size_t words = (length + 3) / 4 * 4;
    if (!(e.ctl & kEpEnable) || (e.ctl & kNakStatus) || e.tx.size() < words) {
        e.intr |= kInTokenTxEmpty;
        update_irq();
        return std::nullopt;
    }
    std::vector<uint8_t> packet(e.tx.begin(), e.tx.begin() + long(length));
    e.tx.erase(e.tx.begin(), e.tx.begin() + long(words));
    const uint32_t packets = (e.tsiz >> kTsizPktShift) & kTsizPktMask;
    const uint32_t left = packets ? packets - 1 : 0;
    e.tsiz = (e.tsiz & ~(kTsizXferMask | kTsizPktMask << kTsizPktShift)) | (remaining - length) | left << kTsizPktShift;
    if (left == 0) {
        e.ctl &= ~kEpEnable;
        e.intr |= kXferComplete;
    }
    update_irq();
    return packet;
}

}  // namespace vorn::hw
