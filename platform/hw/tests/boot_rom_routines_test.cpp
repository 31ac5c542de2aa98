// The boot ROM's routines as the stages call them, with openssl making the key and the
// signatures they are judged against.
#include "hw/arm_cpu.h"
#include "hw/local_board.h"
#include "hw/models/boot_rom.h"
#include "hw/reg_access.h"
#include "hw/testing/signing_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace vorn::hw {
namespace {

constexpr uint32_t kKey = 0xD0030000u, kDigest = 0xD0030100u, kSignature = 0xD0030200u, kOut = 0xD0030300u;

// A key, a message's SHA-1 digest and its signature, all made by openssl.
class SignedByOpenssl : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const testing::SigningKey key;
        const std::vector<uint8_t> message = {'t', 'h', 'e', ' ', 's', 'e', 'c', 'o', 'n', 'd'};
        key_ = key.rom_key();
        signature_ = key.sign(message);
        digest_ = key.sha1(message);
    }

    void place(uint32_t address, const std::vector<uint8_t>& bytes)
    {
        std::memcpy(board_->dma_window(address, uint32_t(bytes.size())), bytes.data(), bytes.size());
    }

    uint32_t check_signature(uint32_t key_length = BootRom::kKeyBytes, uint32_t digest_length = BootRom::kDigestBytes,
                             uint32_t signature_length = BootRom::kSignatureBytes)
    {
        place(kKey, key_);
        place(kDigest, digest_);
        place(kSignature, signature_);
        return cpu_call(BootRom::routine_address(BootRom::kRoutineSignatureCheck), kKey, key_length, kDigest,
                        digest_length, kSignature, signature_length);
    }

    static inline std::vector<uint8_t> key_, signature_, digest_;
    LocalBoard board_;
};

TEST_F(SignedByOpenssl, TheSignatureCheckAcceptsWhatOpensslSigned)
{
    ASSERT_EQ(key_.size(), BootRom::kKeyBytes);
    ASSERT_EQ(signature_.size(), BootRom::kSignatureBytes);
    EXPECT_EQ(check_signature(), 0u);
}

TEST_F(SignedByOpenssl, TheSignatureCheckRefusesEveryChangedByte)
{
    const std::vector<uint8_t> signature = signature_, digest = digest_, key = key_;
    for (std::vector<uint8_t>* bytes : {&signature_, &digest_, &key_})
        for (size_t i = 0; i < bytes->size(); ++i) {
            (*bytes)[i] ^= 0x01;
            EXPECT_NE(check_signature(), 0u) << "byte " << i << " of a " << bytes->size() << "-byte field";
            (*bytes)[i] ^= 0x01;
        }
    EXPECT_EQ(check_signature(), 0u);
}

TEST_F(SignedByOpenssl, TheSignatureCheckRefusesOtherLengths)
{
    EXPECT_NE(check_signature(BootRom::kKeyBytes - 4), 0u);
    EXPECT_NE(check_signature(BootRom::kKeyBytes, 16), 0u);
    EXPECT_NE(check_signature(BootRom::kKeyBytes, BootRom::kDigestBytes, 64), 0u);
}

TEST_F(SignedByOpenssl, TheKeyCheckPassesOnlyTheKeyTheFusesHold)
{
    place(kKey, key_);
    const uint32_t key_check = BootRom::routine_address(BootRom::kRoutineKeyCheck);
    EXPECT_EQ(cpu_call(key_check, kKey, kOut, BootRom::kKeyBytes), 0u) << "open chip";
    auto fuses = BootRom::fuse_words_for(key_);
    fuses[3] ^= 1;
    board_->get<FuseBlock>().set_secure_key(fuses);
    EXPECT_EQ(cpu_call(key_check, kKey, kOut, BootRom::kKeyBytes), 0u) << "another key's fuses";
    board_->get<FuseBlock>().set_secure_key(BootRom::fuse_words_for(key_));
    EXPECT_EQ(cpu_call(key_check, kKey, kOut, BootRom::kKeyBytes - 4), 0u) << "a short key";
    EXPECT_EQ(cpu_call(key_check, kKey, kOut, BootRom::kKeyBytes), 1u);
    EXPECT_EQ(std::memcmp(board_->dma_window(kOut, BootRom::kKeyBytes), key_.data(), key_.size()), 0);
}

TEST_F(SignedByOpenssl, TheMemoryFillFillsAndAnswersItsDestination)
{
    place(kOut, std::vector<uint8_t>(200, 0xEE));
    EXPECT_EQ(cpu_call(BootRom::routine_address(BootRom::kRoutineMemoryFill), kOut, 0, 132, 0), kOut);
    const uint8_t* out = board_->dma_window(kOut, 200);
    EXPECT_EQ(std::count(out, out + 132, 0), 132);
    EXPECT_EQ(out[132], 0xEE);
}

TEST_F(SignedByOpenssl, ACallWhereNoRoutineStartsEndsTheRun)
{
    for (uint32_t address : {BootRom::routine_address(1), BootRom::routine_address(BootRom::kRoutineCount),
                             BootRom::kFirstRoutine + 4, 0x42000000u}) {
        const auto ended = run_end_of([&] { cpu_call(address, 0, 0, 0, 0); });
        ASSERT_TRUE(ended) << std::hex << address;
        EXPECT_EQ(ended->end, RunEnd::Fault) << std::hex << address;
    }
}

}  // namespace
}  // namespace vorn::hw
