// The RK9X40 board: every model at its physical address.
#include "hw/board.h"

#include "../models/dram_phy.h"
#include "../models/fixed_words.h"
#include "../models/gpio.h"
#include "../models/hash_engine.h"
#include "../models/plexnand.h"
#include "../models/sd_host.h"
#include "../models/syscon.h"
#include "../models/uart.h"
#include "../models/vic_chain.h"
#include "../models/watchdog.h"

namespace vorn::hw {

namespace {
constexpr unsigned kMassMemoryEnPin = 139;
}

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
    board.add<HashEngine>(HashEngine::kBase, HashEngine::kSize);
    board.add<DramPhy>(DramPhy::kBase0, DramPhy::kSize);
    board.add<DramPhy>(DramPhy::kBase1, DramPhy::kSize);
    board.add<Plexnand>(Plexnand::kBase, Plexnand::kSize);
    board.add<PlexnandInterface>(PlexnandInterface::kBase, PlexnandInterface::kSize);
    for (unsigned ch = 0; ch < SdHost::kChannels; ++ch)
        board.add<SdHost>(SdHost::kBase + ch * SdHost::kStride, SdHost::kSize, ch);
    // The managed NAND is fed through MASSMEMORY_EN (GPIO J2_7, flat pin 139). The slot on
    // channel 2 hangs on the power controller's LDO5, which keeps it on until that model
    // is on the board.
    Gpio& gpio = board.get<Gpio>();
    SdHost::of(board, 0).set_supply([&gpio] { return gpio.output(kMassMemoryEnPin); });
}

} // namespace vorn::hw
