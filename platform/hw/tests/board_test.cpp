#include "hw/phone.h"
#include "hw/reg_access.h"
#include "hw/models/vic_chain.h"
#include "hw/models/watchdog.h"
#include "hw/ram.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorn::hw {
namespace {

TEST(SimClock, FiresEventsInTimeOrderWhileAdvancing)
{
    SimClock clock;
    std::vector<int> fired;
    clock.schedule_at(300, [&] { fired.push_back(3); });
    clock.schedule_at(100, [&] { fired.push_back(1); });
    const auto cancelled = clock.schedule_at(200, [&] { fired.push_back(2); });
    clock.cancel(cancelled);
    clock.advance(250);
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_EQ(clock.now_ns(), 250u);
    EXPECT_TRUE(clock.run_next_event());
    EXPECT_EQ(fired, (std::vector<int>{1, 3}));
    EXPECT_EQ(clock.now_ns(), 300u);
    EXPECT_FALSE(clock.run_next_event());
}

// DRAM must lie at its own address, so a process that already holds part of that range (a
// program, its heap, a library placed there) cannot run the phone: mapping over it would
// silently replace that memory. The mapping refuses and says why, and what was there stays.
TEST(RamMapping, RefusesARangeTheProcessAlreadyHolds)
{
    EXPECT_DEATH(
        {
            void* const at = reinterpret_cast<void*>(uintptr_t{kDram.base} + 0x1000'0000u);
            void* const held =
                mmap(at, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
            if (held != at)
                std::abort();  // not the refusal looked for: the message below is not printed
            std::memset(held, 0x5A, 4096);
            RamBacking ram;
            RamMapping mapping(ram);
            // Reached only when the mapping did not refuse: say whether it clobbered.
            std::fprintf(stderr, "mapped over: first byte %02X\n", *static_cast<unsigned char*>(held));
            std::exit(0);
        },
        "cannot map DRAM at 0x20000000: File exists");
}

TEST(RunResult, SurvivesTheTripFromChildToParent)
{
    RunResult r;
    r.end = RunEnd::WatchdogReset;
    r.detail = "why";
    r.uart = std::string("a\0b", 3);
    r.unbuilt = {"X", "Y"};
    r.symbols["g"] = {1, 2, 3, 4};
    r.sim_time_ns = 42;
    auto back = RunResult::deserialize(r.serialize());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->end, RunEnd::WatchdogReset);
    EXPECT_EQ(back->uart, r.uart);
    EXPECT_EQ(back->unbuilt, r.unbuilt);
    EXPECT_EQ(back->word("g"), 0x04030201u);
    EXPECT_EQ(back->sim_time_ns, 42u);

    auto bytes = r.serialize();
    bytes.pop_back();
    EXPECT_FALSE(RunResult::deserialize(bytes));
}

TEST(Phone, RamWrittenInARunIsSeenByTheParentAndKeptUntilPowerCycle)
{
    Phone phone;
    auto result = phone.run({}, [](Board&) { *phys_ptr<uint32_t>(0x4FF00000) = 0xB0078AED; });
    EXPECT_EQ(result.end, RunEnd::Returned);
    EXPECT_EQ(phone.ram_read32(0x4FF00000), 0xB0078AEDu);
    phone.power_cycle();
    EXPECT_EQ(phone.ram_read32(0x4FF00000), 0u);
}

TEST(Phone, AccessToNothingEndsTheRunAsAFault)
{
    Phone phone;
    auto result = phone.run({}, [](Board&) { reg_write32(0x10000000, 1); });
    EXPECT_EQ(result.end, RunEnd::Fault);
    EXPECT_NE(result.detail.find("0x10000000"), std::string::npos);
}

TEST(Phone, ACrashInThePhoneIsReportedNotInherited)
{
    Phone phone;
    auto result = phone.run({}, [](Board&) { std::abort(); });
    EXPECT_EQ(result.end, RunEnd::Fault);
    EXPECT_NE(result.detail.find("signal"), std::string::npos);
}

TEST(Phone, WatchdogWrittenWith0x13DResetsTheBoardAndKeepsRam)
{
    Phone phone;
    auto result = phone.run({}, [](Board&) {
        *phys_ptr<uint32_t>(0x4FF00000) = 0x1234;
        reg_write32(Watchdog::kBase + Watchdog::WTCON, 0x13D);
        cpu_halt();
    });
    EXPECT_EQ(result.end, RunEnd::WatchdogReset);
    EXPECT_EQ(phone.always_on().reset_status, AlwaysOn::kResetWatchdog);
    EXPECT_EQ(phone.ram_read32(0x4FF00000), 0x1234u);
}

TEST(Phone, APollThatNeverEndsIsAHang)
{
    Phone phone;
    RunSetup setup;
    setup.board.time_limit_ns = 1'000'000;
    auto result = phone.run(setup, [](Board&) {
        for (;;)
            (void)reg_read32(VicChain::kBase);
    });
    EXPECT_EQ(result.end, RunEnd::Hang);
}

TEST(Phone, ABranchOutOfTheSystemEndsTheRunWithItsTargetAndArguments)
{
    Phone phone;
    auto result = phone.run({}, [](Board&) { cpu_branch_to(0x40000100, 0x44000000, 0x4FF00004); });
    EXPECT_EQ(result.end, RunEnd::Jump);
    EXPECT_EQ(result.detail, "jump to 0x40000100 (r0 0x44000000, r1 0x4FF00004)");
    const auto jump = result.jump();
    ASSERT_TRUE(jump) << "reported across the process boundary";
    EXPECT_EQ(jump->entry, 0x40000100u);
    EXPECT_EQ(jump->r0, 0x44000000u);
    EXPECT_EQ(jump->r1, 0x4FF00004u);
    EXPECT_FALSE(phone.run({}, [](Board&) { cpu_halt(); }).jump()) << "a run that ends otherwise went nowhere";
}

TEST(Phone, HaltWithNothingScheduledEndsTheRun)
{
    Phone phone;
    auto result = phone.run({}, [](Board&) { cpu_halt(); });
    EXPECT_EQ(result.end, RunEnd::Halted);
}

// An IRQ is taken through the vector table found at VBAR, with IRQs masked inside.
int g_irq_calls = 0;
uint32_t g_cpsr_in_irq = 0;
void irq_entry()
{
    ++g_irq_calls;
    g_cpsr_in_irq = cpsr_read();
    Board::current().get<VicChain>().set_line(5, false);
}
void no_vector() {}
const VectorTable kTestVectors = {no_vector, no_vector, no_vector, no_vector,
                                  no_vector, no_vector, irq_entry, no_vector};

TEST(Phone, PendingIrqIsTakenThroughVbarWhenUnmasked)
{
    Phone phone;
    auto result = phone.run({}, [](Board& board) {
        board.install_vectors(0x42080000, &kTestVectors);
        cp15_write(Cp15Reg::VBAR, 0x42080000);
        reg_write32(VicChain::kBase + VicChain::INTENABLE, 1u << 5);
        board.get<VicChain>().set_line(5, true);
        (void)reg_read32(VicChain::kBase);
        if (g_irq_calls != 0)
            board.end_run(RunEnd::Fault, "taken while masked");
        cpsr_write(cpsr_read() & ~CPSR_I);
        if (g_irq_calls != 1 || (g_cpsr_in_irq & 0x9F) != (CPSR_I | CPSR_MODE_IRQ))
            board.end_run(RunEnd::Fault, "not taken, or taken in the wrong mode");
    });
    EXPECT_EQ(result.end, RunEnd::Returned) << result.detail;
}

}  // namespace
}  // namespace vorn::hw

#include "hw/local_board.h"

namespace vorn::hw {
namespace {

TEST(LocalBoard, EndOfRunIsThrownToTheTest)
{
    LocalBoard board;
    auto ended = run_end_of([] {
        reg_write32(Watchdog::kBase + Watchdog::WTCON, 0x13D);
        cpu_halt();
    });
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->end, RunEnd::WatchdogReset);
    EXPECT_FALSE(run_end_of([] { (void)reg_read32(Watchdog::kBase); }));
}

}  // namespace
}  // namespace vorn::hw
