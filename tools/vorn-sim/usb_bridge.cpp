#include "vorn_sim/usb_bridge.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorn::sim {

namespace {

constexpr int kIdleWaitMs = 5;

void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

int listen_on_local_port(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 1) != 0) {
        std::fprintf(stderr, "vorn-sim: cannot listen on 127.0.0.1:%u: %s\n", port, std::strerror(errno));
        close(fd);
        return -1;
    }
    set_nonblocking(fd);
    return fd;
}

UsbBridge::UsbBridge(hw::Board& board, int listen_fd, hw::UsbSpeed speed)
    : board_(board), host_(std::in_place, board, speed), listen_fd_(listen_fd)
{
    host_->queue_enumeration();
    board_.clock().schedule_in(kServiceNs, [this] { service(); });
}

UsbBridge::~UsbBridge() { drop_client(); }

void UsbBridge::drop_client()
{
    if (client_fd_ >= 0)
        close(client_fd_);
    client_fd_ = -1;
}

void UsbBridge::accept_client()
{
    if (client_fd_ >= 0)
        return;
    client_fd_ = accept4(listen_fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (client_fd_ < 0)
        return;
    // Answers are short frames the tool waits for before it sends more: none may wait
    // for a segment to fill.
    const int on = 1;
    setsockopt(client_fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::fprintf(stderr, "--- download tool connected to the phone's USB port\n");
}

void UsbBridge::service()
{
    accept_client();
    if (client_fd_ < 0 && board_.halted()) {
        host_.reset();
        return;
    }
    // Waiting for the tool in real time costs the phone nothing only while it has nothing
    // else to do and nothing on its way to the tool: while it writes its flash or its
    // answer crosses the cable, the cable is served on and time runs on.
    if (!move_bytes() && board_.processor_idle() && !host_->bulk_in_flight()) {
        pollfd fd{client_fd_ >= 0 ? client_fd_ : listen_fd_, POLLIN, 0};
        (void)poll(&fd, 1, kIdleWaitMs);
    }
    board_.clock().schedule_in(kServiceNs, [this] { service(); });
}

bool UsbBridge::move_bytes()
{
    bool moved = host_->pending_to_device() != 0;
    const std::vector<uint8_t> from_phone = host_->take_received();
    if (client_fd_ < 0)
        return moved;
    for (size_t sent = 0; sent < from_phone.size();) {
        // A tool that has gone away answers EPIPE, which drops it; the signal would instead
        // end the phone's run.
        const ssize_t n = send(client_fd_, from_phone.data() + sent, from_phone.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EAGAIN) {
                pollfd fd{client_fd_, POLLOUT, 0};
                (void)poll(&fd, 1, 100);
                continue;
            }
            drop_client();
            return true;
        }
        sent += size_t(n);
        moved = true;
    }
    uint8_t buffer[16384];
    const ssize_t n = read(client_fd_, buffer, sizeof buffer);
    if (n > 0) {
        host_->send(buffer, size_t(n));
        moved = true;
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        std::fprintf(stderr, "--- download tool disconnected\n");
        drop_client();
    }
    return moved;
}

}  // namespace vorn::sim
