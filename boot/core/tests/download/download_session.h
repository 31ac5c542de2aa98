// A download session as the PC tool runs it: command frames over the USB cable, the
// phone's download loop turning the ring, and the answers decoded on the PC's side. Below
// the writer are secure boot, with test keys it trusts, and its fake flash.
#pragma once

#include "../secure_boot/secure_boot_fixture.h"
#include "vorn_dload/protocol.h"
#include "usb_fixture.h"

#include "base/boot_shared.h"
#include "core/dloadnand.h"
#include "core/dloadusb.h"
#include "core/mainboot.h"

namespace usbtest {

using Bytes = std::vector<uint8_t>;

using vorn::dload::Frame;

class DownloadSession : public SecureBootTest {
public:
    void SetUp() override
    {
        dload_nand_reset_state();
        std::memset(gpCertInfo, 0, sizeof gpCertInfo);
        CurBinaryLen = 0xFFFFFFFFu;
        FirstWriteCheck = 0;
        gHostInfo = {};
        boot_mode = BOOT_MODE_DNLOAD;
        Bbuff = phys_ptr<uint8_t>(BL_IMAGE_BUFF_ADDR);
        BootShared_BootInit();
        usb_.start(vorn::hw::UsbSpeed::High);
        ASSERT_TRUE(host().enumerate());
    }
    vorn::hw::UsbHost& host() { return usb_.host(); }

    // Sends one command frame and collects every frame the phone answers with.
    std::vector<Frame> exchange(const Bytes& payload)
    {
        const uint8_t number = next_number();
        const Bytes wire = vorn::dload::encode_frame(number, payload);
        host().send(wire.data(), wire.size());
        std::vector<Frame> frames;
        host().run_until(
            [&] {
                while (DloadServiceRing()) {
                }
                const Bytes got = host().take_received();
                for (Frame& f : decoder_.feed(got.data(), got.size()))
                    frames.push_back(std::move(f));
                return host().pending_to_device() == 0 && g_Dload.wInBuffCnt == g_Dload.wOutBuffCnt &&
                       hwctrl.endp[2].transfer.state == USBF_XFER_IDLE && !frames.empty();
            },
            200'000'000);
        return frames;
    }

    // The response code of a command's single answer: 0 for ACK, the NAK's code, or -1.
    int answer(const Bytes& payload)
    {
        const std::vector<Frame> frames = exchange(payload);
        if (frames.empty())
            return -1;
        EXPECT_EQ(frames[0].number, last_number_) << "the answer carries the command's frame number";
        if (vorn::dload::is_ack(frames[0]))
            return 0;
        if (auto nak = vorn::dload::nak_code(frames[0])) {
            EXPECT_EQ(frames.size(), 2u) << "a NAK is followed by the debug frame";
            return *nak;
        }
        return -1;
    }

    int security(uint8_t major = 5, uint8_t minor = 6, uint8_t release = 5)
    {
        return answer(vorn::dload::cmd_security(vorn::dload::host_record("PC", "bench", major, minor, release, 0)));
    }

    int erase(uint32_t address, uint32_t length, const Bytes& certificate = {})
    {
        return answer(vorn::dload::cmd_erase(address, length, certificate));
    }

    // The certificate record a signed build of `image` carries, as secure boot checks it.
    Bytes signed_certificate(const Bytes& image, uint32_t stamp = 0x4C000000, const std::string& text = "M2300+XX+JL1")
    {
        const RsaKey& key = keys.mass_production;
        const Image signed_image{image, uint32_t(image.size())};
        return certificate(version_block(key, stamp, text), digest_block(key, signed_image), signed_image.hash_range);
    }

    int write(uint32_t address, const uint8_t* data, uint16_t length)
    {
        return answer(vorn::dload::cmd_write(address, data, length));
    }

    // An announced image sent in packets of at most 16 KB; the first refusal, or 0.
    int send_image(uint32_t address, const Bytes& image, const Bytes& certificate = {})
    {
        if (int r = erase(address, uint32_t(image.size()), certificate))
            return r;
        for (size_t at = 0; at < image.size(); at += vorn::dload::kMaxWriteChunk) {
            const size_t n = std::min<size_t>(vorn::dload::kMaxWriteChunk, image.size() - at);
            if (int r = write(address + uint32_t(at), image.data() + at, uint16_t(n)))
                return r;
        }
        return 0;
    }

    static Bytes pattern(size_t size, uint32_t seed)
    {
        Bytes b(size);
        uint32_t x = seed * 2654435761u + 1;
        for (auto& v : b) {
            x = x * 1103515245u + 12345u;
            v = uint8_t(x >> 16);
        }
        return b;
    }

    uint8_t next_number()
    {
        last_number_ = uint8_t(last_number_ % 0x7C + 1);  // never a flag or an escape
        return last_number_;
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

    UsbRig usb_{*board};
    vorn::dload::FrameDecoder decoder_;
    uint8_t last_number_ = 0;
};

}  // namespace usbtest
