// The modem's images as the factory writes them: two containers, each a 512-byte header
// listing its images (offset, size, name), then the images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::mkflash {

constexpr uint32_t kModemBootContainerAddr = 0x00400000u;  // DBL, FSBL, OSBL
constexpr uint32_t kModemMainContainerAddr = 0x00600000u;  // the modem's main image
constexpr uint32_t kModemContainerMagic = 0x12345678u;
constexpr uint32_t kModemContainerHeader = 512;
// Room of each container before what follows it in the flash map.
constexpr uint32_t kModemBootContainerRoom = kModemMainContainerAddr - kModemBootContainerAddr;
constexpr uint32_t kModemMainContainerRoom = 0x012FC000u - kModemMainContainerAddr;

struct ModemImage {
    std::string name;  // at most 23 characters are kept
    std::vector<uint8_t> bytes;
};

// A container of `images`, each at a 512-byte aligned offset after the header.
std::vector<uint8_t> modem_container(const std::vector<ModemImage>& images);

// A stand-in modem's images: bytes of every value (flag and escape bytes of the serial
// framing among them), the DBL a size that ends in a partial write.
struct TestModem {
    ModemImage dbl, fsbl, osbl, main;
    std::vector<uint8_t> boot_container() const { return modem_container({dbl, fsbl, osbl}); }
    std::vector<uint8_t> main_container() const { return modem_container({main}); }
};
TestModem build_test_modem();

}  // namespace vorn::mkflash
