// The panel chips' serial line, shared by both chip drivers: chip select (low for one
// frame), a clock that idles high, data taken by the chip on the rising edge, most
// significant bit first, no waits beyond the pin writes.
#pragma once

#include "drivers/gpio_driver_port.h"

#include <cstdint>

constexpr GPIO_PIN_NUM_Type LDI_RESET = MP0_5_5, LDI_CLK = MP0_4_1, LDI_DATA = MP0_4_3;

void ldi_send_frame(uint32_t bits, uint32_t length);
// Reset high, 1 ms low, high again: the chip restarts.
void ldi_reset_pulse();
// After power-off: reset, select, clock and data driven low, no pulls.
void ldi_park_pins();
// Waits and register writes of a power-on or power-off script: pairs of command and
// parameter count, then the parameters; LDI_WAIT and a count of milliseconds instead of
// a command waits.
constexpr uint8_t LDI_WAIT = 0x00;
using LdiSender = void (*)(uint8_t cmd, const uint8_t* params, uint32_t count);
void ldi_run_script(const uint8_t* script, uint32_t length, LdiSender send);
