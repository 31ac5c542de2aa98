// The simulated board: the bus with its device models, the RAM windows, simulated time,
// the processor's control state and interrupt delivery, and how a run ends.
//
// One board exists per process at a time; the boot chain reaches it through the
// accessors of reg_access.h and arm_cpu.h.
#pragma once

#include "hw/arm_cpu.h"
#include "hw/bus.h"
#include "hw/ram.h"
#include "hw/run_result.h"
#include "hw/sim_clock.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn::hw {

// SoC state that a warm (watchdog) reset keeps and a power cycle loses.
struct AlwaysOn {
    // Reset-status register bits: which reset started this run.
    static constexpr uint32_t kResetPowerOn = 1u << 0;
    static constexpr uint32_t kResetWatchdog = 1u << 2;

    std::array<uint32_t, 8> inform{};  // INFORM0..INFORM7
    uint32_t reset_status = kResetPowerOn;
};

// A part of the board off the SoC's register bus (a chip on an I2C bus, the panel),
// wired to the SoC's pins and found by its type like a model.
class BoardPart {
public:
    virtual ~BoardPart() = default;
};

// Code a stage calls at fixed addresses (the boot ROM's routines), run by the model mapped
// there: the board reaches it through this interface, not by the model's type.
class RoutineProvider {
public:
    virtual ~RoutineProvider() = default;
    // Runs the routine at `address` with the arguments a caller passes in r0 to r3 and on
    // the stack.
    virtual uint32_t call(uint32_t address, const std::array<uint32_t, 6>& args) = 0;
};

// Something that drives the processor's IRQ input.
class InterruptSource {
public:
    virtual ~InterruptSource() = default;
    virtual bool irq_asserted() const = 0;
};

struct CpuState {
    std::array<uint32_t, size_t(Cp15Reg::Count)> cp15{};
    std::array<uint64_t, size_t(CacheOp::Count)> cache_ops{};
    uint32_t cpsr = 0x1D3;  // supervisor mode, IRQ and FIQ masked: the state after reset
    uint32_t fpexc = 0;
    uint32_t fpscr = 0;
    std::map<uint32_t, uintptr_t> stack_tops;  // by processor mode
    const uint32_t* translation_table = nullptr;
    bool in_exception = false;
    uint64_t irqs_taken = 0;
    uint32_t r8 = 0;  // the one general-purpose register a stage hands to the next

    bool irq_masked() const { return (cpsr & CPSR_I) != 0; }
};

// An exception vector table of a loaded program: reset, undefined, SWI, prefetch abort,
// data abort, reserved, IRQ, FIQ.
using ExceptionVector = void (*)();
using VectorTable = ExceptionVector[8];

struct BoardConfig {
    uint64_t time_limit_ns = 120'000'000'000ull;  // a run longer than this has hung
    uint64_t bus_access_ns = 20;
    int uart_echo_fd = -1;  // debug UART bytes are copied here as they are sent
};

class Board {
public:
    Board(RamBacking& ram, AlwaysOn& always_on, BoardConfig config = {});
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    static Board& current();
    static bool exists();

    template <typename Model, typename... Args>
    Model& add(uint32_t base, uint32_t size, Args&&... args)
    {
        auto model = std::make_unique<Model>(*this, std::forward<Args>(args)...);
        Model& ref = *model;
        bus_.map(base, size, ref);
        devices_.push_back(std::move(model));
        return ref;
    }

    // A search by type: models that need another on a hot path keep what it found.
    template <typename Model>
    Model& get()
    {
        return first_of_type<Model>(devices_);
    }

    template <typename Part, typename... Args>
    Part& add_part(Args&&... args)
    {
        auto part = std::make_unique<Part>(*this, std::forward<Args>(args)...);
        Part& ref = *part;
        parts_.push_back(std::move(part));
        return ref;
    }

    template <typename Part>
    Part& part()
    {
        return first_of_type<Part>(parts_);
    }

    Bus& bus() { return bus_; }
    SimClock& clock() { return clock_; }
    CpuState& cpu() { return cpu_; }
    AlwaysOn& always_on() { return always_on_; }
    const BoardConfig& config() const { return config_; }
    RunResult& result() { return result_; }
    // A board that serves one run after another in a process (a fuzz harness's inputs)
    // starts each afresh: its own span of simulated time from now, an empty debug log.
    void start_next_run(uint64_t time_limit_ns)
    {
        config_.time_limit_ns = clock_.now_ns() + time_limit_ns;
        result_ = RunResult{};
    }

    // Bus masters (DMA engines) reach phone RAM here: the window at `addr`, or null when
    // no RAM window holds all `length` bytes.
    uint8_t* dma_window(uint32_t addr, uint32_t length) { return ram_.bytes(addr, length); }

    // Register access through the bus; RAM answers where no device does.
    uint32_t read(uint32_t addr, unsigned width);
    void write(uint32_t addr, unsigned width, uint32_t value);
    // `bytes` (a multiple of four) as 32-bit reads or writes of consecutive addresses move
    // them, little-endian. Where the bytes are plain memory and nothing is due meanwhile (no
    // event, no interrupt, no time limit) they are one copy and one tick: a sweep's page
    // transfers are most of its time, and the outcome is the word loop's to the bit.
    void read_words(uint32_t addr, uint8_t* dst, uint32_t bytes);
    void write_words(uint32_t addr, const uint8_t* src, uint32_t bytes);

    // Time passes: events fire, the run limit is checked, a pending IRQ is taken.
    void tick(uint64_t ns);
    void spin_loops(uint32_t iterations);
    [[noreturn]] void halt();
    // The processor has branched to itself: from here on only interrupts and the board's
    // own events act, until one of them ends the run.
    bool halted() const { return halted_; }
    void wait_for_interrupt();
    // The processor does nothing until an interrupt: halted, or waiting for an interrupt.
    // Events that fire now find it idle, so a model that waits for the outside world in
    // real time delays nothing the phone would otherwise be doing.
    bool processor_idle() const { return halted_ || waiting_for_interrupt_; }
    // A branch to a program outside the system ends the run (RunEnd::Jump).
    [[noreturn]] void branch_out(uint32_t entry, uint32_t r0, uint32_t r1);

    void set_interrupt_source(InterruptSource* source) { irq_source_ = source; }
    void set_arm_clock_source(std::function<uint32_t()> khz) { arm_clock_khz_ = std::move(khz); }
    uint32_t arm_clock_khz() const { return arm_clock_khz_ ? arm_clock_khz_() : 800000u; }

    // A loaded program's vectors, found through VBAR when an exception is taken.
    void install_vectors(uint32_t phys, const VectorTable* table) { vectors_[phys] = table; }

    // Programs of the boot chain: each a position-independent shared object whose ELF
    // entry is its first instruction. Started stages stay loaded, each with its own
    // static data, as separate programs in the phone's RAM do.
    //
    // The processor branches to the program image that lies in RAM at `address`, with
    // `r8` in register r8: the board hands those bytes to the dynamic loader and calls
    // the entry. Bytes that are no program end the run as a fault.
    [[noreturn]] void start_stage(uint32_t address, uint32_t r8);
    // The program in the file at `path`, started as though an earlier stage had put it in
    // RAM: the shortcut past the earlier stages. `before_entry` runs once it is loaded.
    [[noreturn]] void start_stage_file(const std::string& path, const std::function<void()>& before_entry = {});
    // A global or function of the latest started stage that defines `name`, or null.
    void* stage_symbol(const char* name) const;

    // Ends this run of the phone; never returns.
    [[noreturn]] void end_run(RunEnd end, std::string detail = {});
    // Receives the result when the run ends. A sink that may resume (a test's own board
    // that throws) lets the same board end more than one run.
    void set_run_sink(std::function<void(RunResult&)> sink, bool may_resume = false);
    // Runs at the end of the run, before the result is reported: probes, flushes.
    void add_end_hook(std::function<void(RunResult&)> hook) { end_hooks_.push_back(std::move(hook)); }

    // Debug UART output as it leaves the phone.
    void uart_out(uint8_t byte);

private:
    [[noreturn]] static void missing_model(const char* type);
    void* load_stage(const std::string& path, const std::string& what);
    [[noreturn]] void enter_stage(void* handle, uint32_t address, uint32_t r8, const std::string& what);
    template <typename T, typename List>
    static T& first_of_type(List& list)
    {
        for (auto& item : list)
            if (auto* found = dynamic_cast<T*>(item.get()))
                return *found;
        missing_model(typeid(T).name());
    }
    void take_pending_irq();
    bool irq_takeable() const;
    // The device bytes of a word run that nothing can disturb, or null.
    uint8_t* quiet_device_span(uint32_t addr, uint32_t bytes);

    RamBacking& ram_backing_;
    RamMapping ram_;
    AlwaysOn& always_on_;
    BoardConfig config_;
    Bus bus_;
    SimClock clock_;
    CpuState cpu_;
    RunResult result_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<std::unique_ptr<BoardPart>> parts_;  // after the devices: parts hold on to models
    InterruptSource* irq_source_ = nullptr;
    std::function<uint32_t()> arm_clock_khz_;
    std::map<uint32_t, const VectorTable*> vectors_;
    std::vector<void*> stages_;  // loaded programs, the latest last
    std::function<void(RunResult&)> run_sink_;
    std::vector<std::function<void(RunResult&)>> end_hooks_;
    bool ending_ = false;
    bool local_sink_ = false;
    bool halted_ = false;
    bool waiting_for_interrupt_ = false;
};

// Puts every model of the RK9X40 board on the bus at its address.
void populate_rk9x40(Board& board);

}  // namespace vorn::hw
