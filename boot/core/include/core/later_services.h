// Services mainboot calls whose drivers and modes are not in this build yet. Each one
// notes that it was passed (the run's result lists them) and returns its neutral
// result; none of them pretends to do its work. A service leaves this list when its
// real implementation lands.
#pragma once

#include <cstdint>

// File packages.
uint32_t PfsParser(const uint8_t* data, uint32_t len);
void PfsSetFileInsertOnly();
void PfsShutDown();
uint32_t PfsNandFormat();
uint32_t PfsMassFormat();
