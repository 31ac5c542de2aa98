// The crypto suite's pseudo-random generator: ANSI X9.17 on two-key triple DES.
#pragma once

#include <cstdint>

// A DES key schedule as the crypto library lays it out, held as bytes only the library
// reads (its size checked where the library is seen).
struct SecCrDesKeySchedule {
    alignas(8) uint8_t bytes[128];
};

struct SecX917State {
    SecCrDesKeySchedule k1;
    SecCrDesKeySchedule k2;
    uint8_t v[8];
    uint32_t uClock;  // the date-time input; advances once per output block
    bool bKeysNeeded;
};

// Keys the generator from the three 8-byte values; 0 when a key schedule fails.
int SecX917Seed(SecX917State* pState, const uint8_t k1[8], const uint8_t k2[8], const uint8_t v[8]);
// One 8-byte output block.
void SecX917NextBlock(SecX917State* pState, uint8_t out[8]);
// Fills outLen bytes from `pState`, 8 at a time, the last block cut.
void SecX917Fill(SecX917State* pState, uint8_t* out, uint32_t outLen);

int32_t SecCrGenerateRandomNumber(uint8_t** ppOut, uint32_t outSize);
int SecCrGetRandomBytes(uint8_t* out, uint32_t outLen);
int getRandomByte(uint8_t* out, uint32_t outLen);
