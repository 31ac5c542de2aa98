// The security block's hash engine: SHA-1 of a span of RAM, fed by the engine's own DMA.
// Every boot stage that checks a signature carries this driver.
#pragma once

#include <cstdint>

constexpr uint32_t SECBOOT_SSS_BASE = 0xEA000000u;
constexpr uint32_t SSS_FIFO_CONTROL = SECBOOT_SSS_BASE + 0x00C;
constexpr uint32_t SSS_INT_ENABLE = SECBOOT_SSS_BASE + 0x014;
constexpr uint32_t SSS_DMA_SOURCE = SECBOOT_SSS_BASE + 0x040;
constexpr uint32_t SSS_DMA_LENGTH = SECBOOT_SSS_BASE + 0x044;
constexpr uint32_t SSS_DMA_CONTROL = SECBOOT_SSS_BASE + 0x048;
constexpr uint32_t SSS_HASH_CONTROL = SECBOOT_SSS_BASE + 0x6000;
constexpr uint32_t SSS_HASH_DATA_SOURCE = SECBOOT_SSS_BASE + 0x6008;
constexpr uint32_t SSS_HASH_BYTE_SWAP = SECBOOT_SSS_BASE + 0x600C;
constexpr uint32_t SSS_HASH_STATUS = SECBOOT_SSS_BASE + 0x6010;
constexpr uint32_t SSS_HASH_MSG_LENGTH_LOW = SECBOOT_SSS_BASE + 0x6014;
constexpr uint32_t SSS_HASH_MSG_LENGTH_HIGH = SECBOOT_SSS_BASE + 0x6018;
constexpr uint32_t SSS_HASH_RESULT = SECBOOT_SSS_BASE + 0x6060;
constexpr uint32_t SSS_HASH_ENGINE_SHA1 = 0x10;
constexpr uint32_t SSS_HASH_STATUS_DONE = 1u << 6;

constexpr uint32_t SHA1_DIGEST_SIZE = 20;

// SHA-1 of `bufLen` bytes of RAM at physical address `pBuf` by the hash engine; the
// 20-byte digest in FIPS 180 byte order at `pOut`.
void SHA1_digest(uint8_t* pOut, uint32_t pBuf, uint32_t bufLen);
