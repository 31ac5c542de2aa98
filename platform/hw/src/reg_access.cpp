// The host side of reg_access.h and arm_cpu.h: every access goes to the current board.
#include "hw/arm_cpu.h"
#include "hw/board.h"
#include "hw/reg_access.h"

#include <cstdio>

using vorn::hw::Board;

uint32_t reg_read32(uint32_t addr) { return Board::current().read(addr, 4); }
uint16_t reg_read16(uint32_t addr) { return uint16_t(Board::current().read(addr, 2)); }
uint8_t reg_read8(uint32_t addr) { return uint8_t(Board::current().read(addr, 1)); }
void reg_write32(uint32_t addr, uint32_t value) { Board::current().write(addr, 4, value); }
void reg_write16(uint32_t addr, uint16_t value) { Board::current().write(addr, 2, value); }
void reg_write8(uint32_t addr, uint8_t value) { Board::current().write(addr, 1, value); }
void reg_read_words(uint32_t addr, void* dst, uint32_t bytes)
{
    Board::current().read_words(addr, static_cast<uint8_t*>(dst), bytes & ~3u);
}

void reg_write_words(uint32_t addr, const void* src, uint32_t bytes)
{
    Board::current().write_words(addr, static_cast<const uint8_t*>(src), bytes & ~3u);
}

void cpu_spin_loops(uint32_t iterations) { Board::current().spin_loops(iterations); }

uint32_t cp15_read(Cp15Reg reg) { return Board::current().cpu().cp15[size_t(reg)]; }

void cp15_write(Cp15Reg reg, uint32_t value)
{
    auto& cpu = Board::current().cpu();
    cpu.cp15[size_t(reg)] = value;
    // The core's PLL control reports its lock bit (23) as soon as it is written.
    if (reg == Cp15Reg::MPLL_CTRL)
        cpu.cp15[size_t(Cp15Reg::MPLL_CTRL)] = value | (1u << 23);
}

uint32_t cpsr_read() { return Board::current().cpu().cpsr; }

void cpsr_write(uint32_t value)
{
    Board& board = Board::current();
    board.cpu().cpsr = value;
    board.tick(0);  // an IRQ pending when the mask drops is taken at once
}

void cpu_set_stack(uintptr_t top)
{
    auto& cpu = Board::current().cpu();
    cpu.stack_tops[cpu.cpsr & CPSR_MODE_MASK] = top;
}

uint32_t fpexc_read() { return Board::current().cpu().fpexc; }
void fpexc_write(uint32_t value) { Board::current().cpu().fpexc = value; }
uint32_t fpscr_read() { return Board::current().cpu().fpscr; }
void fpscr_write(uint32_t value) { Board::current().cpu().fpscr = value; }

void cpu_cache_op(CacheOp op, uint32_t)
{
    auto& cpu = Board::current().cpu();
    ++cpu.cache_ops[size_t(op)];
    if (op == CacheOp::PleStart)
        cpu.cp15[size_t(Cp15Reg::PLE_STATUS)] = 3;
    if (op == CacheOp::PleStop)
        cpu.cp15[size_t(Cp15Reg::PLE_STATUS)] = 0;
}

void cpu_wait_for_interrupt() { Board::current().wait_for_interrupt(); }

void cpu_halt() { Board::current().halt(); }

void cpu_set_translation_table(const uint32_t* pL1PageTable)
{
    Board::current().cpu().translation_table = pL1PageTable;
}

void cpu_branch_to(uint32_t entry, uint32_t r0, uint32_t r1) { Board::current().branch_out(entry, r0, r1); }

void cpu_start_program(uint32_t address, uint32_t r8) { Board::current().start_stage(address, r8); }

uint32_t cpu_r8() { return Board::current().cpu().r8; }

uint32_t cpu_call(uint32_t address, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3, uint32_t a4, uint32_t a5)
{
    Board& board = Board::current();
    const vorn::hw::Bus::Window* window = board.bus().find(address);
    if (auto* routines = window != nullptr ? dynamic_cast<vorn::hw::RoutineProvider*>(window->device) : nullptr)
        return routines->call(address, {a0, a1, a2, a3, a4, a5});
    char detail[80];
    std::snprintf(detail, sizeof detail, "call of 0x%08X, where no code lies", address);
    board.end_run(vorn::hw::RunEnd::Fault, detail);
}

void board_unbuilt_service(const char* service) { Board::current().result().unbuilt.emplace_back(service); }
