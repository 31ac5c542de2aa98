#include "board.h"

#include <cstring>

#include "core/SysSecBootVersion.h"
#include "core/testing/fake_flash.h"

vorn::hw::Board& FreshBoard(uint64_t runNs)
{
    static vorn::hw::LocalBoard board;
    board->start_next_run(runNs);
    FakeFlash::the().reset();
    FakeFlash::the().load_code = [] { return 0u; };
    std::memset(&gstSecBootLastestVersionInfo, 0, sizeof(gstSecBootLastestVersionInfo));
    bSecBootMassProduction = false;
    return *board;
}
