// The board services the flash layers need from the drivers: the calibrated delay and
// the pin functions. Until those drivers are in this build, the calls are noted in the
// run's result and return without doing their work.
#pragma once

#include "hw/unbuilt.h"

#include <cstdint>

inline void VLX_SeamDelayMicroseconds(uint32_t) { board_unbuilt_service("PWM_Drv_Delay"); }
inline void VLX_SeamSetPinFunction(uint32_t, uint32_t) { board_unbuilt_service("GPIO_Set_Config"); }
