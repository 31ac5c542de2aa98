// The certificate records secure boot checks before the operating system starts: the boot
// loader's and the code image's, each with its version block and digest signed by a
// product key (PKCS#1 v1.5 type 1 over the raw content, as the phone opens them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::mkflash {

struct Certificates {
    std::vector<uint8_t> boot_loader;  // at 0x1EF00000; its image is not checked (range 0)
    std::vector<uint8_t> code;         // at 0x1EF40000, over the image as it lies in RAM from its code on
};

// Signs with the RSA private key in `pem_path`; "" on success, else what went wrong.
std::string sign_certificates(const std::string& pem_path, const std::vector<uint8_t>& code_in_ram, Certificates* out);

// The boot ROM's signature of a boot stage: RSA PKCS#1 v1.5 over the SHA-1 digest of
// `data`, with the 1,024-bit key in `pem_path`; "" on success, else what went wrong.
std::string sign_stage(const std::string& pem_path, const std::vector<uint8_t>& data, std::vector<uint8_t>* signature);

}  // namespace vorn::mkflash
