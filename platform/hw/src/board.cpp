#include "hw/board.h"
#include "hw/hot_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace vorn::hw {

namespace {

Board* g_board = nullptr;

// One iteration of the calibrated empty loop costs three core cycles.
constexpr uint64_t kCyclesPerLoop = 3;

}  // namespace

Board::Board(RamBacking& ram, AlwaysOn& always_on, BoardConfig config)
    : ram_backing_(ram), ram_(ram), always_on_(always_on), config_(config)
{
    if (g_board) {
        std::fprintf(stderr, "board: only one board can exist in a process\n");
        std::abort();
    }
    g_board = this;
}

Board::~Board() { g_board = nullptr; }

Board& Board::current()
{
    if (!g_board) {
        std::fprintf(stderr, "board: the boot chain ran with no board\n");
        std::abort();
    }
    return *g_board;
}

bool Board::exists() { return g_board != nullptr; }

void Board::missing_model(const char* type)
{
    std::fprintf(stderr, "board: no model of type %s on this board\n", type);
    std::abort();
}

VORN_HOT_PATH uint32_t Board::read(uint32_t addr, unsigned width)
{
    uint32_t value = 0;
    if (const Bus::Window* w = bus_.find(addr)) {
        value = w->device->read(addr - w->base, width);
    } else if (const uint8_t* ram = ram_.bytes(addr, width)) {
        std::memcpy(&value, ram, width);
    } else {
        char detail[96];
        std::snprintf(detail, sizeof detail, "data abort: %u-byte read of unmapped address 0x%08X", width * 8, addr);
        end_run(RunEnd::Fault, detail);
    }
    tick(config_.bus_access_ns);
    return value;
}

VORN_HOT_PATH void Board::write(uint32_t addr, unsigned width, uint32_t value)
{
    if (const Bus::Window* w = bus_.find(addr)) {
        w->device->write(addr - w->base, width, value);
    } else if (uint8_t* ram = ram_.bytes(addr, width)) {
        std::memcpy(ram, &value, width);
    } else {
        char detail[112];
        std::snprintf(detail, sizeof detail, "data abort: %u-byte write of 0x%X to unmapped address 0x%08X", width * 8,
                      value, addr);
        end_run(RunEnd::Fault, detail);
    }
    tick(config_.bus_access_ns);
}

uint8_t* Board::quiet_device_span(uint32_t addr, uint32_t bytes)
{
    const uint64_t until = clock_.now_ns() + uint64_t{bytes / 4} * config_.bus_access_ns;
    if (until > config_.time_limit_ns || !clock_.quiet_through(until) || irq_takeable())
        return nullptr;
    const Bus::Window* w = bus_.find(addr);
    if (!w || addr - w->base + uint64_t{bytes} > w->size)
        return nullptr;
    return w->device->plain_bytes(addr - w->base, bytes, until);
}

void Board::read_words(uint32_t addr, uint8_t* dst, uint32_t bytes)
{
    if (const uint8_t* span = quiet_device_span(addr, bytes)) {
        std::memcpy(dst, span, bytes);
        clock_.advance(uint64_t{bytes / 4} * config_.bus_access_ns);
        return;
    }
    for (uint32_t i = 0; i + 4 <= bytes; i += 4) {
        const uint32_t word = read(addr + i, 4);
        for (unsigned b = 0; b < 4; ++b)
            dst[i + b] = uint8_t(word >> (8 * b));
    }
}

void Board::write_words(uint32_t addr, const uint8_t* src, uint32_t bytes)
{
    if (uint8_t* span = quiet_device_span(addr, bytes)) {
        std::memcpy(span, src, bytes);
        clock_.advance(uint64_t{bytes / 4} * config_.bus_access_ns);
        return;
    }
    for (uint32_t i = 0; i + 4 <= bytes; i += 4)
        write(addr + i, 4,
              uint32_t(src[i]) | uint32_t(src[i + 1]) << 8 | uint32_t(src[i + 2]) << 16 | uint32_t(src[i + 3]) << 24);
}

VORN_HOT_PATH void Board::tick(uint64_t ns)
{
    clock_.advance(ns);
    if (clock_.now_ns() > config_.time_limit_ns)
        end_run(RunEnd::Hang, "the run went past its time limit of simulated time");
    take_pending_irq();
}

void Board::spin_loops(uint32_t iterations)
{
    if (iterations == 0)
        return;
    const uint32_t khz = arm_clock_khz();
    tick(uint64_t{iterations} * kCyclesPerLoop * 1'000'000ull / (khz ? khz : 1));
}

void Board::halt()
{
    halted_ = true;
    for (;;) {
        take_pending_irq();
        if (!clock_.run_next_event())
            end_run(RunEnd::Halted, "the processor branched to itself");
        if (clock_.now_ns() > config_.time_limit_ns)
            end_run(RunEnd::Halted, "the processor branched to itself");
    }
}

void Board::wait_for_interrupt()
{
    waiting_for_interrupt_ = true;
    while (!(irq_source_ && irq_source_->irq_asserted())) {
        if (!clock_.run_next_event())
            end_run(RunEnd::Halted, "waiting for an interrupt that nothing will raise");
        if (clock_.now_ns() > config_.time_limit_ns)
            end_run(RunEnd::Hang, "waiting for an interrupt past the time limit");
    }
    waiting_for_interrupt_ = false;
    take_pending_irq();
}

void Board::branch_out(uint32_t entry, uint32_t r0, uint32_t r1)
{
    auto put = [this](const char* name, uint32_t v) {
        result_.symbols[name] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    put(RunResult::kJumpEntry, entry);
    put(RunResult::kJumpR0, r0);
    put(RunResult::kJumpR1, r1);
    char detail[80];
    std::snprintf(detail, sizeof detail, "jump to 0x%08X (r0 0x%08X, r1 0x%08X)", entry, r0, r1);
    end_run(RunEnd::Jump, detail);
}

VORN_HOT_PATH bool Board::irq_takeable() const
{
    return !cpu_.in_exception && !cpu_.irq_masked() && irq_source_ && irq_source_->irq_asserted();
}

VORN_HOT_PATH void Board::take_pending_irq()
{
    if (!irq_takeable())
        return;
    const uint32_t vbar = cpu_.cp15[size_t(Cp15Reg::VBAR)];
    auto it = vectors_.find(vbar);
    if (it == vectors_.end()) {
        char detail[80];
        std::snprintf(detail, sizeof detail, "IRQ taken with VBAR 0x%08X, where no vector table is loaded", vbar);
        end_run(RunEnd::Fault, detail);
    }
    const uint32_t saved = cpu_.cpsr;
    cpu_.cpsr = (saved & ~CPSR_MODE_MASK) | CPSR_MODE_IRQ | CPSR_I;
    cpu_.in_exception = true;
    ++cpu_.irqs_taken;
    (*it->second)[6]();
    cpu_.in_exception = false;
    cpu_.cpsr = saved;
}

void Board::end_run(RunEnd end, std::string detail)
{
    if (ending_) {
        std::fprintf(stderr, "board: the run ended twice (%s)\n", detail.c_str());
        std::abort();
    }
    ending_ = !local_sink_;
    result_.end = end;
    result_.detail = std::move(detail);
    result_.sim_time_ns = clock_.now_ns();
    for (auto& hook : end_hooks_)
        hook(result_);
    halted_ = waiting_for_interrupt_ = false;  // a sink that resumes goes on with a running processor
    if (run_sink_)
        run_sink_(result_);
    std::fprintf(stderr, "board: run ended (%s: %s) with nobody to report to\n", std::string(to_string(end)).c_str(),
                 result_.detail.c_str());
    std::abort();
}

void Board::set_run_sink(std::function<void(RunResult&)> sink, bool may_resume)
{
    run_sink_ = std::move(sink);
    local_sink_ = may_resume;
}

void Board::uart_out(uint8_t byte)
{
    result_.uart.push_back(char(byte));
    if (config_.uart_echo_fd >= 0)
        (void)!::write(config_.uart_echo_fd, &byte, 1);
}

}  // namespace vorn::hw
