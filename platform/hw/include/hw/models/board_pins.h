// How the phone's board parts are wired to the SoC: GPIO pin numbers as the GPIO model
// counts them (bank by bank, bit by bit: A0 = 0 ... J0 = 118, J3 = 140, J4 = 148,
// MP0_1 = 153, MP0_3 = 165, MP0_4 = 173, MP0_5 = 181, H2 = 391, H3 = 399).
#pragma once

namespace vorn::hw::pins {

constexpr unsigned pin(unsigned bank_first, unsigned bit) { return bank_first + bit; }

constexpr unsigned kJ0 = 118, kJ3 = 140, kJ4 = 148, kMp0_1 = 153, kMp0_3 = 165, kMp0_4 = 173, kMp0_5 = 181, kH2 = 391,
                   kH3 = 399;

// The power controller's bus and the USB switch's bus, with the switch's interrupt output.
constexpr unsigned kPmicScl = pin(kJ4, 3), kPmicSda = pin(kJ4, 0);
constexpr unsigned kUsbSwitchScl = pin(kJ3, 5), kUsbSwitchSda = pin(kJ3, 4);
constexpr unsigned kUsbSwitchInt = pin(kH2, 7);

// Straps: the board revision on J0_2, J0_3, J0_4, J0_7; the panel type on MP0_1_5, MP0_1_3.
constexpr unsigned kRevisionStraps[4] = {pin(kJ0, 2), pin(kJ0, 3), pin(kJ0, 4), pin(kJ0, 7)};
constexpr unsigned kPanelStrapHigh = pin(kMp0_1, 5), kPanelStrapLow = pin(kMp0_1, 3);

// The power controller's manual-reset line.
constexpr unsigned kManualReset = pin(kMp0_3, 5);

// The key matrix: columns H2_0..H2_2, rows H3_0..H3_2.
constexpr unsigned kKeyColumn0 = pin(kH2, 0), kKeyRow0 = pin(kH3, 0);

// The panel's serial line and reset.
constexpr unsigned kPanelReset = pin(kMp0_5, 5), kPanelCs = pin(kMp0_5, 1), kPanelClk = pin(kMp0_4, 1),
                   kPanelData = pin(kMp0_4, 3);

// The modem's reset line: a pulse high, then low, starts its serial boot loader afresh.
constexpr unsigned kModemReset = pin(kMp0_4, 4);

}  // namespace vorn::hw::pins
