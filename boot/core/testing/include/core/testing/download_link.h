// The PC's tool on the download link of a board: command frames over the USB cable, the
// phone's download loop turning the ring, and the answers decoded on the PC's side. It
// works on any board, the test's own or a phone run's on the simulated chip.
#pragma once

#include "core/testing/usb_fixture.h"
#include "vorn_dload/protocol.h"

#include "core/dloadusb.h"

#include <algorithm>
#include <cstring>

namespace usbtest {

using Bytes = std::vector<uint8_t>;
using vorn::dload::Frame;

class DownloadLink {
public:
    // Simulated time a command may take: a format erases a whole sector partition.
    static constexpr uint64_t kAnswerBudgetNs = 10'000'000'000ull;

    explicit DownloadLink(vorn::hw::Board& board) : usb_(board) {}

    // Starts the download mode's USB device and lets the host enumerate it.
    bool start()
    {
        usb_.start(vorn::hw::UsbSpeed::High);
        return host().enumerate();
    }
    vorn::hw::UsbHost& host() { return usb_.host(); }
    UsbRig& usb() { return usb_; }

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
            kAnswerBudgetNs);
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

private:
    uint8_t next_number()
    {
        last_number_ = uint8_t(last_number_ % 0x7C + 1);  // never a flag or an escape
        return last_number_;
    }

    UsbRig usb_;
    vorn::dload::FrameDecoder decoder_;
    uint8_t last_number_ = 0;
};

}  // namespace usbtest
