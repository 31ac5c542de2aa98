// The tool's end of the link: a byte stream to the phone (the PC's serial port for it,
// here a local TCP port) with one command frame in flight at a time.
#pragma once

#include "vorn_dload/protocol.h"

#include <string>

namespace vorn::dload {

struct Answer {
    enum Kind { Ack, Nak, Data, TimedOut, Closed } kind = TimedOut;
    uint8_t code = 0;  // Nak: the response code
    Frame frame;       // Data: the phone's frame
    Bytes debug_log;   // Nak: the debug frame that followed, if it came
};

class Link {
public:
    ~Link();
    // Connects to 127.0.0.1:`port` (or `host`), trying for `wait_s` seconds.
    bool connect(const std::string& host, uint16_t port, double wait_s, std::string& error);
    // Sends one command frame and waits for its answer.
    Answer exchange(const Bytes& payload, double timeout_s);

    // Upload mode's unframed bytes: all of `bytes` out; up to `n` bytes in, each within
    // `timeout_s` of the one before (fewer on time-out or a closed stream).
    bool send_all(const Bytes& bytes);
    Bytes receive_raw(size_t n, double timeout_s);

private:
    // The next frame from the phone, or nothing on time-out or a closed stream.
    std::optional<Frame> next_frame(double timeout_s, bool& closed);

    int fd_ = -1;
    uint8_t frame_number_ = 0;
    FrameDecoder decoder_;
    std::vector<Frame> pending_;
};

}  // namespace vorn::dload
