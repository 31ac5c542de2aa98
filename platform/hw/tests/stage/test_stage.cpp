// A program the board starts in the tests of stage starts. It counts its starts in its own
// static data, reports them with the r8 it was handed, then starts the next program a
// test asked for, or leaves the system.
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

#include "test_stage.h"

namespace {

uint32_t g_starts;

}  // namespace

extern "C" void TestStageEntry()
{
    using namespace test_stage;
    ++g_starts;
    const uint32_t n = reg_read32(kReportCount);
    reg_write32(kReports + 8 * n, cpu_r8());
    reg_write32(kReports + 8 * n + 4, g_starts);
    reg_write32(kReportCount, n + 1);
    if (const uint32_t next = reg_read32(kNextProgram)) {
        reg_write32(kNextProgram, 0);
        cpu_start_program(next, cpu_r8() + 1);
    }
    cpu_branch_to(kExit, n + 1, 0);
}
