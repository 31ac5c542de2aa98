// The download mode fed a byte stream as the PC's side would send it over the cable: the
// frame receiver takes it and the command dispatcher runs each frame it completes, with
// the fake flash under the writer. The answers go out over the cable to a host that was
// enumerated once.
#include "core/dload.h"
#include "core/testing/boot_core_state.h"
#include "core/testing/usb_fixture.h"
#include "harness.h"
#include "support/board.h"

namespace {
constexpr size_t kMaxInput = 256u << 10;
// A command is answered in microseconds of simulated time; one that waits for more from
// the PC, which never comes, waits no longer than this.
constexpr uint64_t kRunNs = 5'000'000ull;

usbtest::UsbRig* Cable()
{
    static usbtest::UsbRig* rig = [] {
        auto* r = new usbtest::UsbRig(FreshBoard());
        bool up = false;
        RunStep([&] {
            r->start(vorn::hw::UsbSpeed::High);
            up = r->host().enumerate();
        });
        return up ? r : nullptr;
    }();
    return rig;
}

// Download mode entered afresh, its receiver between frames.
void ForgetDownloadState()
{
    forget_download_state();
    g_Hdlc.State = HDLC_STATE_IDLE;
    g_Hdlc.RxBuffIndex = 0;
    g_Dload.bPacketRcvd = 0;
}
}  // namespace

int FuzzDownload(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    usbtest::UsbRig* cable = Cable();
    if (cable == nullptr)
        return 0;
    FreshBoard(kRunNs);
    ForgetDownloadState();
    RunStep([&] {
        // Byte by byte: each frame is served as soon as it is whole, as when every frame
        // comes in a USB packet of its own.
        for (size_t at = 0; at < size; ++at) {
            DloadReceive(data + at, 1);
            if (g_Dload.bPacketRcvd == 1) {
                g_Dload.bPacketRcvd = 0;
                DloadProcessPacket();
            }
        }
    });
    cable->host().take_received();
    return 0;
}
