// Where the test stage reports in DRAM, and where a test asks it to go on.
#pragma once

#include <cstdint>

namespace test_stage {

constexpr uint32_t kReportCount = 0x4FF00000u;
constexpr uint32_t kNextProgram = 0x4FF00004u;  // a program to start next, 0 for none
constexpr uint32_t kReports = 0x4FF00010u;      // (r8, starts of this copy) a start
constexpr uint32_t kExit = 0xCAFE0000u;         // where it leaves the system

}  // namespace test_stage
