// What both early stages do to check the next one on a chip fused for secure boot: read
// the fuses and the boot ROM's secure-boot context, and have the boot ROM's routines check
// a signature over the SoC hash engine's digest.
#pragma once

#include <cstdint>

// The four fused key-hash words; all zero on an open chip.
constexpr uint32_t SECURE_KEY_FUSE_ADDR = 0xE0E00018u;
constexpr uint32_t SECURE_KEY_FUSE_WORDS = 4;

// The boot ROM's secure-boot context (`SecureBoot_CTX`), read field by field at these
// offsets; 512 bytes, owned and filled by the boot ROM.
namespace SecureBoot_CTX {
constexpr uint32_t stage2PubKey = 0;  // the next stage's RSA key: `rsa_n` then `rsa_e`
constexpr uint32_t rsa_n = 0, rsa_e = 128;
constexpr uint32_t code_SignedData = 132;  // the boot ROM's own check
constexpr uint32_t pubKeyInfo = 260;       // `rsaPubKey` (132 bytes) then `signedData` (20)
constexpr uint32_t rsaPubKey = 260, signedData = 392;
constexpr uint32_t func_ptr_BaseAddr = 412;  // eleven routine addresses
constexpr uint32_t test_eFuse = 456;
constexpr uint32_t reservedData = 472;
constexpr uint32_t size = 512;
}  // namespace SecureBoot_CTX

constexpr uint32_t SECURE_CONTEXT_REV1 = 0xD0037580u, SECURE_CONTEXT_OTHER_REVS = 0xD0039400u;
constexpr uint32_t SECURE_PUBKEY_SIZE = 132, SECURE_SIGNATURE_SIZE = 128;
// The words that show whether the boot ROM filled the context.
constexpr uint32_t SECURE_CONTEXT_SCAN_WORDS = 33;
constexpr uint32_t BOOTROM_ROUTINE_COUNT = 11;
constexpr uint32_t BOOTROM_KEY_CHECK = 0, BOOTROM_MEMORY_FILL = 2, BOOTROM_SIGNATURE_CHECK = 10;
constexpr uint32_t BOOTROM_BASE = 0x00000000u, BOOTROM_SIZE = 0x10000u;
// What a failed check answers when no routine could give its own answer.
constexpr uint32_t SECURE_CHECK_FAILED = 0x80000000u;

// The context the chip of `revision` uses.
constexpr uint32_t SecureContextFor(uint32_t revision)
{
    return revision == 1 ? SECURE_CONTEXT_REV1 : SECURE_CONTEXT_OTHER_REVS;
}
// True when any fused key-hash word is set: secure boot is in force.
bool SecureKeyFused();
// True when the first words of the context are all zero: the boot ROM left no key there.
bool SecureContextEmpty(uint32_t context);
// Calls boot ROM routine `index` of the context's table with up to six arguments; answers
// SECURE_CHECK_FAILED without calling when the index lies outside the table or the entry
// outside the boot ROM.
uint32_t CallBootRomRoutine(uint32_t context, uint32_t index, uint32_t a0, uint32_t a1, uint32_t a2, uint32_t a3 = 0,
                            uint32_t a4 = 0, uint32_t a5 = 0);
// Hashes `length` bytes at `data` with the SoC hash engine, puts the digest at
// `digestAddress` and has the boot ROM check `signature` over it with the context's key:
// 0 when the signature is good.
uint32_t CheckSignatureWithBootRom(uint32_t context, uint32_t data, uint32_t length, uint32_t signature,
                                   uint32_t signatureLength, uint32_t digestAddress);
