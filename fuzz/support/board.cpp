#include "board.h"

#include <cstring>

#include "core/SysSecBootVersion.h"
#include "core/testing/fake_flash.h"

namespace {
// Runs end after a simulated second: an input that keeps the phone busy longer (waiting
// on the cable, spinning on a register) ends there instead of hanging the harness.
vorn::hw::BoardConfig ShortRuns()
{
    vorn::hw::BoardConfig config;
    config.time_limit_ns = 1'000'000'000ull;
    return config;
}
}  // namespace

vorn::hw::Board& FreshBoard()
{
    static vorn::hw::LocalBoard board{ShortRuns()};
    FakeFlash::the().reset();
    FakeFlash::the().load_code = [] { return 0u; };
    std::memset(&gstSecBootLastestVersionInfo, 0, sizeof(gstSecBootLastestVersionInfo));
    bSecBootMassProduction = false;
    return *board;
}
