// The download mode fed a byte stream as the PC's side would send it over the cable: the
// frame receiver takes it and the command dispatcher runs each frame it completes, with
// the fake flash under the writer. The answers go out over the cable to a host that was
// enumerated once.
#include <cstring>

#include "base/boot_shared.h"
#include "core/dload.h"
#include "core/dloadnand.h"
#include "core/dloadusb.h"
#include "core/mainboot.h"
#include "core/testing/usb_fixture.h"
#include "harness.h"
#include "support/board.h"

namespace {
constexpr size_t kMaxInput = 256u << 10;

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

void ForgetDownloadState()
{
    dload_nand_reset_state();
    std::memset(gpCertInfo, 0, sizeof gpCertInfo);
    CurBinaryLen = 0xFFFFFFFFu;
    FirstWriteCheck = 0;
    gHostInfo = {};
    boot_mode = BOOT_MODE_DNLOAD;
    Bbuff = phys_ptr<uint8_t>(BL_IMAGE_BUFF_ADDR);
    BootShared_BootInit();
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
    FreshBoard();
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
