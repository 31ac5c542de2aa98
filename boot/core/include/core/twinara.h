// The semaphore word of the memory shared with the modem: non-zero while this processor
// may use the memory, 0 once handed to the modem.
#pragma once

#include <cstdint>

uint32_t Get_Twinara_Semaphore();
// Hands the memory to the modem if this processor holds it; returns 0.
uint32_t Twinara_Release_Semaphore();
// Polls the semaphore every `period_us` microseconds, at most `polls` times; true once
// the modem has handed the memory back.
bool Twinara_Wait_Semaphore(uint32_t polls, uint32_t period_us);
// A word of the shared memory, as the other processor may change it at any time.
volatile uint32_t& twinara_word(uint32_t addr);
