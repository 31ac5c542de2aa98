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

// The update engine's certificate record: a digest of `engine` (all of it) signed with the
// key in `pem_path`, as the boot loader checks it before it enters the engine.
std::string sign_fota_engine(const std::string& pem_path, const std::vector<uint8_t>& engine,
                             std::vector<uint8_t>* certificate);

// The boot ROM's signature of a boot stage: RSA PKCS#1 v1.5 over the SHA-1 digest of
// `data`, with the 1,024-bit key in `pem_path`; "" on success, else what went wrong.
std::string sign_stage(const std::string& pem_path, const std::vector<uint8_t>& data, std::vector<uint8_t>* signature);

}  // namespace vorn::mkflash
