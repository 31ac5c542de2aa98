#include "board.h"

#include <cstring>

#include "core/SysSecBootVersion.h"
#include "core/testing/fake_flash.h"

namespace {
// Each input's run ends after a simulated second: an input that keeps the phone busy
// longer (waiting on the cable, spinning on a register) ends there instead of hanging.
constexpr uint64_t kRunTimeNs = 1'000'000'000ull;
}  // namespace

vorn::hw::Board& FreshBoard()
{
    static vorn::hw::LocalBoard board;
    board->start_next_run(kRunTimeNs);
    FakeFlash::the().reset();
    FakeFlash::the().load_code = [] { return 0u; };
    std::memset(&gstSecBootLastestVersionInfo, 0, sizeof(gstSecBootLastestVersionInfo));
    bSecBootMassProduction = false;
    return *board;
}
