// The modem processor as the application processor meets it: its serial boot loader on
// the modem UART (0xE2900C00), started afresh by a pulse on its reset line, and, once the
// DBL it received runs, the hand-over through the memory both processors share. The
// shared memory is plain phone RAM, so the modem watches it on simulated time.
//
// A scene makes it misbehave: silent, refusing every request, answering with frames
// whose FCS is wrong, never reporting that it came up; and, for the phone's tests of its
// bounds, refusing every write of its first start, silent after go, or keeping the
// shared memory once the images are copied; or lying: answering with frames longer
// than the phone's receive buffer, or cut off before their closing flag, acknowledging
// the parameter request instead of sending the parameters, or sending the parameters
// again for every write.
#pragma once

#include "hw/models/uart.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::hw {

class Modem : public Uart {
public:
    enum class Behaviour : uint8_t {
        Normal,
        Silent,
        Refusing,
        BadFcs,
        NoInit,
        RefusesWritesOnce,
        SilentAfterGo,
        KeepsMemory,
        OversizeFrames,
        CutsFrames,
        AcksParamRequests,
        ParamsForWrites
    };

    static constexpr uint32_t kDblAddr = 0x70800000u, kDblRoom = 0x10000u;
    static constexpr uint32_t kSemaphore = 0x25FFF800u, kRxMailbox = 0x25FFF820u, kTxMailbox = 0x25FFF840u;
    static constexpr uint32_t kInitComplete = 0x12341234u, kBootingComplete = 0xABCDABCDu, kCopyComplete = 0x45674567u;
    static constexpr uint32_t kUploadMode = 0xABCDEF12u, kNormalMode = 0x12ABCDEFu;
    // The upload window: magic, copy complete, read complete, start, end, then 64 KB.
    static constexpr uint32_t kUploadWindow = 0x25600000u, kUploadWindowData = kUploadWindow + 20,
                              kUploadWindowRoom = 0x10000u;
    static constexpr uint64_t kInitDelayNs = 50'000'000, kWatchPeriodNs = 1'000'000;

    // Where the modem is in its start.
    enum class Stage : uint8_t { Off, SerialBoot, Starting, WaitCopy, WaitMode, Running, ServingDumps };

    explicit Modem(Board& board);

    void set_behaviour(Behaviour behaviour) { behaviour_ = behaviour; }
    Stage stage() const { return stage_; }

    // What the serial boot loader took: the bytes from kDblAddr, each write's address and
    // length, gos received, resets seen.
    const std::vector<uint8_t>& dbl() const { return dbl_; }
    struct Write {
        uint32_t addr, length;
    };
    const std::vector<Write>& writes() const { return writes_; }
    unsigned gos() const { return gos_; }
    unsigned resets() const { return resets_; }
    // The refusal codes of the phone's answers to frames it could not take.
    const std::vector<uint8_t>& phone_refusals() const { return phone_refusals_; }
    // The mode word the boot loader gave the modem, once given.
    std::optional<uint32_t> mode() const { return mode_; }

    // The modem's RAM as an upload reads it: the DBL where it was written, else a
    // pattern of the address.
    uint8_t ram_byte(uint32_t addr) const;

    // Adds the model's findings to a run's result under "@modem.*".
    void report(RunResult& result) const;

private:
    void on_reset_line();
    void receive_from_phone(uint8_t byte);
    void handle_frame();
    void answer(const std::vector<uint8_t>& packet, bool corrupt_fcs = false);
    void handle_write();
    void start_dbl();
    void watch_shared_memory();
    void serve_dump();
    uint32_t shared(uint32_t addr);
    void set_shared(uint32_t addr, uint32_t value);

    Board& board_;
    Behaviour behaviour_ = Behaviour::Normal;
    Stage stage_ = Stage::Off;
    bool reset_line_high_ = false;
    bool in_frame_ = false, escape_ = false;
    std::vector<uint8_t> frame_;
    std::vector<uint8_t> dbl_;
    std::vector<Write> writes_;
    std::vector<uint8_t> phone_refusals_;
    unsigned gos_ = 0, resets_ = 0;
    std::optional<uint32_t> mode_;
    uint64_t epoch_ = 0;  // a reset makes pending events of the previous start stale
};

}  // namespace vorn::hw
