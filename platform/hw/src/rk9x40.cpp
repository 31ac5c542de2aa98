// The RK9X40 board: every model at its physical address.
#include "hw/board.h"

#include "../models/dram_phy.h"
#include "../models/fixed_words.h"
#include "../models/gpio.h"
#include "../models/syscon.h"
#include "../models/uart.h"
#include "../models/vic_chain.h"
#include "../models/watchdog.h"

namespace vorn::hw {

void populate_rk9x40(Board& board)
{
    board.add<BootRom>(BootRom::kBase, BootRom::kSize);
    board.add<ChipIdBlock>(ChipIdBlock::kBase, ChipIdBlock::kSize);
    board.add<FuseBlock>(FuseBlock::kBase, FuseBlock::kSize);
    board.add<Syscon>(Syscon::kBase, Syscon::kSize);
    board.add<VicChain>(VicChain::kBase, VicChain::kWindow);
    board.add<Gpio>(Gpio::kBase, Gpio::kSize);
    board.add<DebugUart>(Uart::kDebugBase, Uart::kSize);
    board.add<Watchdog>(Watchdog::kBase, Watchdog::kSize);
    board.add<DramPhy>(DramPhy::kBase0, DramPhy::kSize);
    board.add<DramPhy>(DramPhy::kBase1, DramPhy::kSize);
}

} // namespace vorn::hw
