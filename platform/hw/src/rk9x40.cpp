// The RK9X40 board: every model at its physical address.
#include "hw/board.h"

#include "hw/models/board_pins.h"
#include "hw/models/boot_rom.h"
#include "hw/models/dram_phy.h"
#include "hw/models/fixed_words.h"
#include "hw/models/fsa9480.h"
#include "hw/models/gpio.h"
#include "hw/models/hash_engine.h"
#include "hw/models/i2c_bus.h"
#include "hw/models/key_matrix.h"
#include "hw/models/max8998.h"
#include "hw/models/modem.h"
#include "hw/models/panel.h"
#include "hw/models/plexnand.h"
#include "hw/models/register_file.h"
#include "hw/models/sd_host.h"
#include "hw/models/syscon.h"
#include "hw/models/uart.h"
#include "hw/models/usb_otg.h"
#include "hw/models/vic_chain.h"
#include "hw/models/watchdog.h"

namespace vorn::hw {

namespace {
constexpr unsigned kMassMemoryEnPin = 139;
constexpr uint8_t kOnOff1Reg = 0x11, kEldo5 = 0x01;
}  // namespace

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
    board.add<UsbOtg>(UsbOtg::kBase, UsbOtg::kSize);
    board.add<UsbPhy>(UsbPhy::kBase, UsbPhy::kSize);
    board.add<Plexnand>(Plexnand::kBase, Plexnand::kSize);
    board.add<PlexnandInterface>(PlexnandInterface::kBase, PlexnandInterface::kSize);
    for (unsigned ch = 0; ch < SdHost::kChannels; ++ch)
        board.add<SdHost>(SdHost::kBase + ch * SdHost::kStride, SdHost::kSize, ch);
    // The managed NAND is fed through MASSMEMORY_EN (GPIO J2_7, flat pin 139).
    Gpio& gpio = board.get<Gpio>();
    SdHost::of(board, 0).set_supply([&gpio] { return gpio.output(kMassMemoryEnPin); });

    // The modem hangs on its UART and on its reset line.
    Modem& modem = board.add<Modem>(Uart::kModemBase, Uart::kSize);
    board.add_end_hook([&modem](RunResult& result) { modem.report(result); });

    board.add<KeyMatrix>(KeyMatrix::kBase, KeyMatrix::kSize);
    board.add<DisplayController>(DisplayController::kBase, DisplayController::kSize);
    board.add<EnhancementLcdController>(EnhancementLcdController::kBase, EnhancementLcdController::kSize);
    board.add<ClarixEngine>(ClarixEngine::kBase, ClarixEngine::kSize);

    // The parts on the board, wired to the SoC's pins.
    auto& pmic_bus = board.add_part<I2cBus>(pins::kPmicScl, pins::kPmicSda);
    auto& pmic = board.add_part<Max8998>(pmic_bus);
    // The slot on channel 2 hangs on the power controller's LDO5.
    SdHost::of(board, 2).set_supply([&pmic] { return (pmic.pm_reg(kOnOff1Reg) & kEldo5) != 0; });
    auto& usb_switch_bus = board.add_part<I2cBus>(pins::kUsbSwitchScl, pins::kUsbSwitchSda);
    board.add_part<Fsa9480>(usb_switch_bus, pins::kUsbSwitchInt);
    board.add_part<Panel>(pins::kPanelCs, pins::kPanelClk, pins::kPanelData, pins::kPanelReset);
}

}  // namespace vorn::hw
