// A 1,024-bit RSA key made by openssl, for the tests of everything that checks a stage's
// signature: the key in the boot ROM's form, and openssl's own SHA-1 signatures with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::hw::testing {

class SigningKey {
public:
    // Makes the key in a scratch folder of its own; fails the test when openssl cannot.
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    const std::string& pem_path() const { return pem_; }
    // The public key as the boot ROM's context holds it: the modulus, most significant
    // byte first, then the exponent as a little-endian word (132 bytes).
    const std::vector<uint8_t>& rom_key() const { return rom_key_; }
    // openssl's RSA PKCS#1 v1.5 signature of the SHA-1 digest of `data` (128 bytes).
    std::vector<uint8_t> sign(const std::vector<uint8_t>& data) const;
    // openssl's SHA-1 digest of `data` (20 bytes).
    std::vector<uint8_t> sha1(const std::vector<uint8_t>& data) const;

private:
    std::vector<uint8_t> run_on(const std::vector<uint8_t>& data, const std::string& options) const;

    std::string dir_, pem_;
    std::vector<uint8_t> rom_key_;
};

}  // namespace vorn::hw::testing
