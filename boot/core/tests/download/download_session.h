// A download session as the PC tool runs it: command frames over the USB cable, the
// phone's download loop turning the ring, and the answers decoded on the PC's side. Below
// the writer are secure boot, with test keys it trusts, and its fake flash.
#pragma once

#include "core/testing/boot_core_state.h"
#include "core/testing/secure_boot_fixture.h"
#include "core/testing/download_link.h"

#include "base/boot_shared.h"
#include "core/dloadnand.h"
#include "core/dloadusb.h"
#include "core/mainboot.h"

namespace usbtest {

class DownloadSession : public SecureBootTest {
public:
    void SetUp() override
    {
        forget_download_state();
        ASSERT_TRUE(link_.start());
    }
    vorn::hw::UsbHost& host() { return link_.host(); }
    std::vector<Frame> exchange(const Bytes& payload) { return link_.exchange(payload); }
    int answer(const Bytes& payload) { return link_.answer(payload); }
    int security(uint8_t major = 5, uint8_t minor = 6, uint8_t release = 5)
    {
        return link_.security(major, minor, release);
    }
    int erase(uint32_t address, uint32_t length, const Bytes& certificate = {})
    {
        return link_.erase(address, length, certificate);
    }
    int write(uint32_t address, const uint8_t* data, uint16_t length) { return link_.write(address, data, length); }
    int send_image(uint32_t address, const Bytes& image, const Bytes& certificate = {})
    {
        return link_.send_image(address, image, certificate);
    }
    static Bytes pattern(size_t size, uint32_t seed) { return DownloadLink::pattern(size, seed); }

    // The certificate record a signed build of `image` carries, as secure boot checks it.
    Bytes signed_certificate(const Bytes& image, uint32_t stamp = 0x4C000000, const std::string& text = "M2300+XX+JL1")
    {
        const RsaKey& key = keys.mass_production;
        const Image signed_image{image, uint32_t(image.size())};
        return certificate(version_block(key, stamp, text), digest_block(key, signed_image), signed_image.hash_range);
    }

    // Writes that reached the flash below secure boot's own records: images and their
    // certificates, boot-loader blocks and information blocks.
    size_t image_writes() const
    {
        const auto& w = FakeFlash::the().write_addresses;
        return size_t(std::count_if(w.begin(), w.end(), [](uint32_t a) { return a < FLASH_RECORDS_START_ADDR; }));
    }

    uint32_t erase_count() const
    {
        uint32_t n = 0;
        for (const auto& [unit, count] : FakeFlash::the().erases)
            n += count;
        return n;
    }

    DownloadLink link_{*board};
    UsbRig& usb_ = link_.usb();
};

}  // namespace usbtest
