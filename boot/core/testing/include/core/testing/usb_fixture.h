// A board with the download mode's USB device started and a PC's host on the cable.
#pragma once

#include "core/dload.h"
#include "base/intr.h"
#include "core/usbs.h"
#include "hw/arm_cpu.h"
#include "hw/local_board.h"
#include "hw/models/usb_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace usbtest {

inline void no_vector() {}
inline const vorn::hw::VectorTable kVectors = {no_vector, no_vector, no_vector,      no_vector,
                                               no_vector, no_vector, ASM_IsrHandler, no_vector};

inline vorn::hw::BoardConfig short_runs()
{
    vorn::hw::BoardConfig config;
    config.time_limit_ns = 10'000'000'000ull;
    return config;
}

// The USB device on a board, and the host at the other end of its cable.
class UsbRig {
public:
    explicit UsbRig(vorn::hw::Board& board) : board_(board) {}

    // Starts the device as download mode does; `full_speed_only` restricts it first.
    void start(vorn::hw::UsbSpeed host_speed, bool full_speed_only = false)
    {
        board_.install_vectors(0x42080000, &kVectors);
        cp15_write(Cp15Reg::VBAR, 0x42080000);
        hwctrl = {};
        g_bFullSpeedOnly = 0;
        g_Hdlc.FrameNum = 0;
        InitializeInterrupt();
        DloadInit();
        if (full_speed_only)
            SetFullSpeedOnly();
        InitializeUSB(TARVINE_USB);
        host_ = std::make_unique<vorn::hw::UsbHost>(board_, host_speed);
    }
    vorn::hw::UsbOtg& otg() { return board_.get<vorn::hw::UsbOtg>(); }
    vorn::hw::UsbHost& host() { return *host_; }
    void unplug() { host_.reset(); }

    // The bytes the ring holds, slot by slot, as the download loop would take them.
    std::vector<std::vector<uint8_t>> drain_ring()
    {
        std::vector<std::vector<uint8_t>> slots;
        while (g_Dload.wOutBuffCnt != g_Dload.wInBuffCnt) {
            const uint16_t slot = g_Dload.wOutBuffCnt;
            const uint8_t* data = DloadRingSlot(slot);
            slots.emplace_back(data, data + g_Dload.wRxByte[slot]);
            g_Dload.wOutBuffCnt = uint16_t((slot + 1) % DLOAD_PACKET_BUFF_MAX);
        }
        return slots;
    }

private:
    vorn::hw::Board& board_;
    std::unique_ptr<vorn::hw::UsbHost> host_;
};

class UsbDevice : public ::testing::Test {
protected:
    void start(vorn::hw::UsbSpeed host_speed, bool full_speed_only = false) { usb_.start(host_speed, full_speed_only); }
    vorn::hw::UsbOtg& otg() { return usb_.otg(); }
    vorn::hw::UsbHost& host() { return usb_.host(); }
    std::vector<std::vector<uint8_t>> drain_ring() { return usb_.drain_ring(); }

    vorn::hw::LocalBoard board_{short_runs()};
    UsbRig usb_{*board_};
};

}  // namespace usbtest
