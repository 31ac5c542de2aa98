// The PC's end of the USB cable for the simulator: the host enumerates the phone's serial
// device and then offers its two bulk pipes as one byte stream on a local TCP port, as a
// PC offers the phone's serial port to the download tool.
//
// It lives in the phone's run (the child process), on the board's clock: every
// millisecond of simulated time it moves what the tool sent towards the phone and what
// the phone sent towards the tool. With nothing moving it waits a little real time for
// the tool, so an idle phone does not burn the processor.
//
// Once the phone has halted and no tool is connected, the PC's end goes quiet: a halted
// phone takes nothing more, and nobody is there to read what it might still send, so
// the board's clock runs out of what the cable kept scheduled and the run ends halted
// instead of serving an empty port for ever. A connected tool is served on, since it
// may still read the phone's last answers; the quiet comes when it disconnects.
#pragma once

#include "hw/board.h"
#include "hw/models/usb_host.h"

#include <optional>

namespace vorn::sim {

class UsbBridge {
public:
    static constexpr uint64_t kServiceNs = 1'000'000;

    UsbBridge(hw::Board& board, int listen_fd, hw::UsbSpeed speed);
    ~UsbBridge();
    UsbBridge(const UsbBridge&) = delete;
    UsbBridge& operator=(const UsbBridge&) = delete;

private:
    void service();
    void accept_client();
    bool move_bytes();
    void drop_client();

    hw::Board& board_;
    std::optional<hw::UsbHost> host_;  // none once the PC's end has gone quiet
    int listen_fd_;
    int client_fd_ = -1;
};

// A TCP socket listening on 127.0.0.1:`port`, or -1 with a message on stderr.
int listen_on_local_port(uint16_t port);

}  // namespace vorn::sim
