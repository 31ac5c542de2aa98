#include "board.h"

#include <algorithm>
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

std::vector<uint8_t> PutRecordAndRest(const uint8_t* data, size_t size, uint32_t recordAddr, size_t recordSize,
                                      uint32_t restAddr)
{
    std::vector<uint8_t> record(recordSize, 0xFF);
    std::copy_n(data, std::min(size, recordSize), record.begin());
    FakeFlash::the().put(recordAddr, record);
    if (size > recordSize)
        FakeFlash::the().put(restAddr, std::vector<uint8_t>(data + recordSize, data + size));
    return record;
}
