// The processor's boot ROM at address 0: its fixed words (the revision signature at
// 0x16C), what it does at power-on and the routines it lends the boot stages.
//
// At power-on it copies the first stage from pages 0 to 3 of NAND block 0 into internal
// SRAM at 0xD0020800 and starts it there. On a chip fused for secure boot it first fills
// its secure-boot context (0xD0037580 on revision 1, 0xD0039400 on the others): the
// second stage's public key and the table of its routines. The routines, called at their
// ROM addresses:
//   0  key check (context, out buffer, 132): 1 and the key copied out when the first 16
//      bytes of the SHA-1 digest of the context's 132 key bytes equal the fused words
//      (little-endian); 0 otherwise
//   2  memory fill (destination, byte, length): answers the destination
//  10  signature check (key, 132, digest, 20, signature, 128): 0 when the signature is
//      RSA PKCS#1 v1.5 over SHA-1 of that digest under the key; 1 otherwise
// A key is its modulus (128 bytes, most significant first) and its public exponent (a
// little-endian word).
#pragma once

#include "hw/models/fixed_words.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vorn::hw {

class BootRom : public FixedWords, public RoutineProvider {
public:
    static constexpr uint32_t kBase = 0x00000000u, kSize = 0x10000u;
    static constexpr uint32_t kRevisionSignatureOffset = 0x16C, kRevision0Signature = 0xD0030000u;

    static constexpr uint32_t kFirstStageAddress = 0xD0020800u;
    static constexpr uint32_t kFirstStagePages = 4;
    static constexpr uint32_t kContextRevision1 = 0xD0037580u, kContextOtherRevisions = 0xD0039400u;
    static constexpr uint32_t kContextBytes = 512;
    static constexpr uint32_t kKeyBytes = 132, kModulusBytes = 128, kDigestBytes = 20, kSignatureBytes = 128;
    static constexpr uint32_t kRoutineTableOffset = 412;  // in the context
    static constexpr uint32_t kRoutineCount = 11;
    static constexpr uint32_t kRoutineKeyCheck = 0, kRoutineMemoryFill = 2, kRoutineSignatureCheck = 10;
    static constexpr uint32_t kFirstRoutine = 0x1000, kRoutineStride = 0x40;  // ROM addresses of the routines

    explicit BootRom(Board& board) : board_(board) {}
    std::string_view name() const override { return "boot ROM"; }

    // Which context address the chip uses.
    static uint32_t context_address(uint32_t revision)
    {
        return revision == 1 ? kContextRevision1 : kContextOtherRevisions;
    }
    static uint32_t routine_address(uint32_t routine) { return kFirstRoutine + routine * kRoutineStride; }
    // The public key of the RSA key in the PEM file at `path` (private or public) in the
    // ROM's form; none, with `error` set, when there is no 1,024-bit RSA key there.
    static std::optional<std::vector<uint8_t>> key_from_pem(const std::string& path, std::string* error);
    // The fuse words that make `key` (132 bytes) the trusted one.
    static std::array<uint32_t, 4> fuse_words_for(const std::vector<uint8_t>& key);

    // The power-on program: the first stage into SRAM, the context, the jump. Never returns.
    [[noreturn]] void power_on();
    // The SoC's blocks as a reset leaves them, before any stage ran: the models otherwise
    // start as the early stages leave them, for runs that start later in the chain.
    void reset_soc();
    // What the power-on does to the context of a fused chip, for runs that start later.
    void fill_context();
    // Runs the routine at ROM address `address` with the arguments a caller passes in r0
    // to r3 and on the stack; a branch to anything else ends the run as a fault.
    uint32_t call(uint32_t address, const std::array<uint32_t, 6>& args) override;

    // What the scene sets.
    uint32_t revision = 1;
    // The second stage's public key (132 bytes) the ROM places in the context of a fused
    // chip; none leaves the context as RAM holds it.
    std::optional<std::vector<uint8_t>> stage_key;

private:
    uint32_t key_check(uint32_t context, uint32_t out, uint32_t length);
    uint32_t signature_check(uint32_t key, uint32_t key_length, uint32_t digest, uint32_t digest_length,
                             uint32_t signature, uint32_t signature_length);
    uint8_t* ram(uint32_t address, uint32_t length);

    Board& board_;
};

}  // namespace vorn::hw
