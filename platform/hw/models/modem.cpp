#include "hw/models/modem.h"

#include "hw/models/board_pins.h"
#include "hw/models/gpio.h"

#include <algorithm>
#include <cstring>

namespace vorn::hw {

namespace {

constexpr uint8_t kFlag = 0x7E, kEscape = 0x7D, kMask = 0x20;
constexpr uint8_t kAck = 0x02, kNak = 0x03, kGo = 0x05, kNop = 0x06, kParamRequest = 0x07, kParams = 0x08,
                  kWrite = 0x0F;
constexpr uint8_t kInvalidCommand = 0x06, kInvalidDestination = 0x02, kFailed = 0x07;
constexpr size_t kWriteHeader = 7, kMaxWrite = 512;
// One byte more than the phone's receive buffer holds.
constexpr size_t kOversizeFrame = 2049;

// The PPP FCS, bit by bit: the modem's own code, not the phone's table.
uint16_t fcs16(const uint8_t* data, size_t len)
{
    uint16_t fcs = 0xFFFF;
    for (size_t i = 0; i < len; ++i) {
        fcs ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            fcs = (fcs & 1) ? uint16_t((fcs >> 1) ^ 0x8408) : uint16_t(fcs >> 1);
    }
    return uint16_t(~fcs);
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

Modem::Modem(Board& board)
    : Uart(board, "modem UART", [this](uint8_t byte) { receive_from_phone(byte); }), board_(board)
{
    Gpio& gpio = board.get<Gpio>();
    gpio.add_write_listener([this, &gpio] {
        const bool high = gpio.output(pins::kModemReset) && gpio.function(pins::kModemReset) == Gpio::kFunctionOutput;
        if (reset_line_high_ && !high)
            on_reset_line();
        reset_line_high_ = high;
    });
}

void Modem::on_reset_line()
{
    ++resets_;
    ++epoch_;
    stage_ = Stage::SerialBoot;
    in_frame_ = escape_ = false;
    frame_.clear();
    mode_.reset();
}

void Modem::receive_from_phone(uint8_t byte)
{
    if (stage_ != Stage::SerialBoot)
        return;
    if (byte == kFlag) {
        if (in_frame_ && !frame_.empty())
            handle_frame();
        in_frame_ = true;
        escape_ = false;
        frame_.clear();
        return;
    }
    if (!in_frame_)
        return;
    if (byte == kEscape) {
        escape_ = true;
        return;
    }
    frame_.push_back(escape_ ? uint8_t(byte ^ kMask) : byte);
    escape_ = false;
}

void Modem::answer(const std::vector<uint8_t>& packet, bool corrupt_fcs)
{
    std::vector<uint8_t> body = packet;
    const uint16_t fcs = uint16_t(fcs16(packet.data(), packet.size()) ^ (corrupt_fcs ? 0x0101 : 0));
    body.push_back(uint8_t(fcs));
    body.push_back(uint8_t(fcs >> 8));
    // A cut frame stops half-way through its bytes, its FCS and closing flag never sent.
    if (behaviour_ == Behaviour::CutsFrames)
        body.resize(body.size() / 2);
    receive(kFlag);
    for (uint8_t b : body) {
        if (b == kFlag || b == kEscape) {
            receive(kEscape);
            receive(uint8_t(b ^ kMask));
        } else {
            receive(b);
        }
    }
    if (behaviour_ != Behaviour::CutsFrames)
        receive(kFlag);
}

void Modem::handle_frame()
{
    if (frame_.size() < 3 ||
        fcs16(frame_.data(), frame_.size() - 2) != (frame_[frame_.size() - 2] | frame_[frame_.size() - 1] << 8))
        return;  // a broken frame is dropped: the phone's time-out resends
    frame_.resize(frame_.size() - 2);
    const uint8_t command = frame_[0];
    if (command == kNak && frame_.size() >= 3)
        phone_refusals_.push_back(frame_[2]);
    if (command == kNak || command == kAck || behaviour_ == Behaviour::Silent)
        return;  // the phone's answers to our frames need none
    if (behaviour_ == Behaviour::Refusing)
        return answer({kNak, 0, kFailed});
    if (behaviour_ == Behaviour::OversizeFrames) {
        std::vector<uint8_t> padded(kOversizeFrame, 0);
        padded[0] = command == kParamRequest ? kParams : kAck;
        return answer(padded);
    }
    const bool bad_fcs = behaviour_ == Behaviour::BadFcs;
    switch (command) {
        case kNop: return answer({kAck}, bad_fcs);
        case kParamRequest:
            if (behaviour_ == Behaviour::AcksParamRequests)
                return answer({kAck});
            return answer({kParams, 1, 2, 3, 4, 5, 6, 7}, bad_fcs);
        case kWrite:
            if (behaviour_ == Behaviour::ParamsForWrites)
                return answer({kParams, 1, 2, 3, 4, 5, 6, 7});
            return handle_write();
        case kGo:
            ++gos_;
            if (behaviour_ == Behaviour::SilentAfterGo)
                return;
            answer({kAck});
            if (frame_.size() == 5 && be32(&frame_[1]) == kDblAddr)
                start_dbl();
            return;
        default: return answer({kNak, 0, kInvalidCommand});
    }
}

void Modem::handle_write()
{
    const uint32_t addr = frame_.size() >= kWriteHeader ? be32(&frame_[1]) : 0;
    const uint32_t length = frame_.size() >= kWriteHeader ? uint32_t(frame_[5]) << 8 | frame_[6] : 0;
    if (behaviour_ == Behaviour::RefusesWritesOnce && resets_ == 1)
        return answer({kNak, 0, kFailed});
    if (frame_.size() != kWriteHeader + length || length > kMaxWrite || addr < kDblAddr ||
        addr + length > kDblAddr + kDblRoom)
        return answer({kNak, 0, kInvalidDestination});
    writes_.push_back({addr, length});
    const size_t at = addr - kDblAddr;
    if (dbl_.size() < at + length)
        dbl_.resize(at + length);
    std::copy_n(frame_.begin() + kWriteHeader, length, dbl_.begin() + ptrdiff_t(at));
    answer({kAck});
}

void Modem::start_dbl()
{
    stage_ = Stage::Starting;
    if (behaviour_ == Behaviour::NoInit)
        return;
    const uint64_t epoch = epoch_;
    board_.clock().schedule_in(kInitDelayNs, [this, epoch] {
        if (epoch != epoch_)
            return;
        set_shared(kRxMailbox, kInitComplete);
        set_shared(kSemaphore, 1);
        stage_ = Stage::WaitCopy;
        watch_shared_memory();
    });
}

// One look at the shared words, then the next one a period later, until the modem runs.
void Modem::watch_shared_memory()
{
    const bool held_by_modem = shared(kSemaphore) == 0;
    if (stage_ == Stage::WaitCopy && held_by_modem && shared(kTxMailbox) == kCopyComplete) {
        if (behaviour_ == Behaviour::KeepsMemory)
            return;
        set_shared(kSemaphore, 1);
        stage_ = Stage::WaitMode;
    } else if (stage_ == Stage::WaitMode && held_by_modem &&
               (shared(kTxMailbox) == kUploadMode || shared(kTxMailbox) == kNormalMode)) {
        mode_ = shared(kTxMailbox);
        set_shared(kRxMailbox, kBootingComplete);
        stage_ = *mode_ == kUploadMode ? Stage::ServingDumps : Stage::Running;
    } else if (stage_ == Stage::ServingDumps && held_by_modem) {
        serve_dump();
    }
    if (stage_ == Stage::Running)
        return;
    const uint64_t epoch = epoch_;
    board_.clock().schedule_background_in(kWatchPeriodNs, [this, epoch] {
        if (epoch == epoch_)
            watch_shared_memory();
    });
}

void Modem::serve_dump()
{
    const uint32_t start = shared(kUploadWindow + 12), end = shared(kUploadWindow + 16);
    const uint32_t length = end > start && end - start <= kUploadWindowRoom ? end - start : 0;
    if (uint8_t* data = board_.dma_window(kUploadWindowData, kUploadWindowRoom))
        for (uint32_t i = 0; i < length; ++i)
            data[i] = ram_byte(start + i);
    set_shared(kUploadWindow + 4, 1);
    set_shared(kSemaphore, 1);
}

uint8_t Modem::ram_byte(uint32_t addr) const
{
    if (addr >= kDblAddr && addr - kDblAddr < dbl_.size())
        return dbl_[addr - kDblAddr];
    return uint8_t((addr * 0x9E3779B1u) >> 24);
}

uint32_t Modem::shared(uint32_t addr)
{
    uint32_t value = 0;
    if (const uint8_t* p = board_.dma_window(addr, 4))
        std::memcpy(&value, p, 4);
    return value;
}

void Modem::set_shared(uint32_t addr, uint32_t value)
{
    if (uint8_t* p = board_.dma_window(addr, 4))
        std::memcpy(p, &value, 4);
}

void Modem::report(RunResult& result) const
{
    result.symbols["@modem.dbl"] = dbl_;
    std::vector<uint8_t>& writes = result.symbols["@modem.writes"];
    writes.clear();
    for (const Write& w : writes_) {
        put32(writes, w.addr);
        put32(writes, w.length);
    }
    std::vector<uint8_t>& counts = result.symbols["@modem.counts"];
    counts.clear();
    put32(counts, gos_);
    put32(counts, resets_);
    put32(counts, uint32_t(stage_));
    put32(counts, mode_.value_or(0));
    result.symbols["@modem.refusals"] = phone_refusals_;
}

}  // namespace vorn::hw
