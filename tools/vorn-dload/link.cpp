#include "link.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vorn::dload {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kDebugFrameWait = 5.0;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

Link::~Link()
{
    if (fd_ >= 0)
        close(fd_);
}

bool Link::connect(const std::string& host, uint16_t port, double wait_s, std::string& error)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0) {
        error = gai_strerror(rc);
        return false;
    }
    const auto start = Clock::now();
    for (;;) {
        fd_ = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && ::connect(fd_, found->ai_addr, found->ai_addrlen) == 0) {
            // One command in flight at a time: its frame must leave at once, whole.
            const int on = 1;
            setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            break;
        }
        error = std::strerror(errno);
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
        if (seconds_since(start) > wait_s) {
            freeaddrinfo(found);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    freeaddrinfo(found);
    return true;
}

bool Link::send_all(const Bytes& bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

Bytes Link::receive_raw(size_t n, double timeout_s)
{
    Bytes out;
    out.reserve(n);
    while (out.size() < n) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, int(timeout_s * 1000) + 1) <= 0)
            break;
        uint8_t buffer[65536];
        const size_t want = std::min(sizeof buffer, n - out.size());
        const ssize_t r = recv(fd_, buffer, want, 0);
        if (r <= 0)
            break;
        out.insert(out.end(), buffer, buffer + r);
    }
    return out;
}

std::optional<Frame> Link::next_frame(double timeout_s, bool& closed)
{
    const auto start = Clock::now();
    closed = false;
    while (pending_.empty()) {
        const double left = timeout_s - seconds_since(start);
        if (left <= 0)
            return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, int(left * 1000) + 1) <= 0)
            continue;
        uint8_t buffer[65536];
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed = true;
            return std::nullopt;
        }
        pending_ = decoder_.feed(buffer, size_t(n));
    }
    Frame frame = std::move(pending_.front());
    pending_.erase(pending_.begin());
    return frame;
}

Answer Link::exchange(const Bytes& payload, double timeout_s)
{
    // Frame numbers skip the flag and escape values: the phone's receiver takes a flag
    // right after a flag as the end of an empty frame.
    frame_number_ = uint8_t(frame_number_ % 0x7C + 1);
    Answer answer;
    if (!send_all(encode_frame(frame_number_, payload))) {
        answer.kind = Answer::Closed;
        return answer;
    }
    bool closed = false;
    for (;;) {
        std::optional<Frame> frame = next_frame(timeout_s, closed);
        if (!frame) {
            answer.kind = closed ? Answer::Closed : Answer::TimedOut;
            return answer;
        }
        if (!frame->fcs_ok || frame->number != frame_number_)
            continue;  // noise, or a late answer to an earlier command
        if (is_ack(*frame)) {
            answer.kind = Answer::Ack;
        } else if (auto code = nak_code(*frame)) {
            answer.kind = Answer::Nak;
            answer.code = *code;
            if (auto debug = next_frame(kDebugFrameWait, closed);
                debug && !debug->payload.empty() && debug->payload[0] == kCmdDebug)
                answer.debug_log = debug->payload;
        } else {
            answer.kind = Answer::Data;
            answer.frame = std::move(*frame);
        }
        return answer;
    }
}

}  // namespace vorn::dload
