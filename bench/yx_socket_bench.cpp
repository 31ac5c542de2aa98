// The push engine's socket path beside a plain non-blocking POSIX TCP pair on loopback, in
// one run: 256 MiB as 64 KiB packets and a million 64-byte packets, each way.
// Engine: packets written and flushed into a socket synchronizer (the device IPC's shape:
// 4 KiB blocks, no limit, no timeout) over a platform socket to 127.0.0.1, read out of the
// synchronizer of the accepted socket on the other end, everything on the platform's event
// loop; the writer keeps at most 32 packets queued. Peer: the same bytes written with one
// send() per packet on a non-blocking socket and read with poll() and recv(), one thread; and
// the same pair letting its reader run after each 20,480 bytes, as the engine's socket does.
// Best of three rounds; loggers at their default levels.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>

#include "kwdhost/host.h"
#include "yx/base/logger.h"
#include "yx/base/socket_synchronizer.h"
#include "yx/port/clock.h"
#include "yx/port/qxv_async_socket.h"
#include "yx/port/qxv_net_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Workload {
    const char* name;
    uint32_t packetSize;
    uint64_t packets;
};

const Workload kWorkloads[] = {
    {"256 MiB as 64 KiB packets", 64 * 1024, 4096},
    {"1,000,000 packets of 64 bytes", 64, 1000000},
};

constexpr uint32_t kQueued = 32;

// Writes the workload's packets into the sending synchronizer as fast as it takes them.
struct Writer : YxAsyncSocketListener {
    YxAsyncSocketSynchronizer* sync = nullptr;
    const unsigned char* packet = nullptr;
    uint32_t packetSize = 0;
    uint64_t toWrite = 0;
    bool failed = false;

    void topUp()
    {
        while (toWrite > 0 && sync->getQueuedPackets() < kQueued) {
            if (sync->write(packet, packetSize) != yx::kOk) {
                failed = true;
                return;
            }
            sync->flush();
            --toWrite;
        }
    }
    void dataSent(YxAsyncSocket*, YxResult r) override
    {
        if (yx::failed(r))
            failed = true;
        else
            topUp();
    }
    void bindCompleted(YxAsyncSocket*, YxResult) override {}
    void connectCompleted(YxAsyncSocket*, YxResult) override {}
    void dataReceived(YxAsyncSocket*, YxResult, const unsigned char*, uint32_t) override {}
    void closeIssued(YxAsyncSocket*, YxResult) override { failed = true; }
    void closeCompleted(YxAsyncSocket*, YxResult) override {}
    void listenCompleted(YxAsyncSocket*, YxResult) override {}
    void acceptCompleted(YxAsyncSocket*, YxResult, YxAsyncSocket*) override {}
};

// Reads everything that reaches the receiving synchronizer.
struct Reader : Writer {
    YxAsyncSocketSynchronizer* in = nullptr;
    uint64_t received = 0;
    unsigned char buffer[1 << 16];

    void dataReceived(YxAsyncSocket*, YxResult r, const unsigned char*, uint32_t) override
    {
        if (yx::failed(r)) {
            failed = true;
            return;
        }
        uint32_t got = 0;
        while (in->read(buffer, sizeof buffer, &got) == yx::kOk)
            received += got;
    }
};

struct Acceptor : Writer {
    YxAsyncSocket* accepted = nullptr;
    void acceptCompleted(YxAsyncSocket*, YxResult r, YxAsyncSocket* socket) override
    {
        if (yx::succeeded(r))
            accepted = socket;
    }
};

double engineSeconds(kwdhost::Host& host, YxQXVNetManager& manager, const Workload& w, bool reverse)
{
    std::unique_ptr<YxAsyncSocket> server, client, accepted;
    Acceptor acceptor;
    Writer writer;
    Reader reader;
    YxAsyncSocketSynchronizer out(4096, 2, 0, 0), in(4096, 2, 0, 0);
    std::vector<unsigned char> packet(w.packetSize, 0x5A);
    YxSockAddrIN at;
    host.Call([&] {
        server.reset(manager.newSocket(Yx_SOCKET_STREAM));
        client.reset(manager.newSocket(Yx_SOCKET_STREAM));
        server->setAsyncSocketListener(&acceptor);
        server->listen(YxSockAddrIN(0x7F000001, 0), 1);
        server->getSocketAddress(at);
        client->setAsyncSocketListener(&writer);
        client->connect(at);
    });
    host.WaitFor([&] { return acceptor.accepted != nullptr && client->isConnected(); });
    accepted.reset(acceptor.accepted);
    YxAsyncSocket* sending = reverse ? accepted.get() : client.get();
    YxAsyncSocket* receiving = reverse ? client.get() : accepted.get();
    const uint64_t total = uint64_t{w.packetSize} * w.packets;
    Clock::time_point start;
    host.Call([&] {
        sending->setAsyncSocketListener(&writer);
        receiving->setAsyncSocketListener(&reader);
        out.setSocket(sending);
        in.setSocket(receiving);
        writer.sync = &out;
        writer.packet = packet.data();
        writer.packetSize = w.packetSize;
        writer.toWrite = w.packets;
        reader.in = &in;
        start = Clock::now();
        writer.topUp();
    });
    host.WaitFor([&] { return reader.received >= total || writer.failed || reader.failed; }, std::chrono::minutes(10));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    host.Call([&] {
        out.setSocket(nullptr);
        in.setSocket(nullptr);
        accepted.reset();
        client.reset();
        server.reset();
    });
    if (reader.received != total || writer.failed) {
        std::fprintf(stderr, "yx_socket_bench: the engine moved %llu of %llu bytes\n",
                     static_cast<unsigned long long>(reader.received), static_cast<unsigned long long>(total));
        return 0;
    }
    return seconds;
}

// A connected loopback pair, both ends non-blocking.
bool posixPair(int& a, int& b)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length) != 0)
        return false;
    a = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(a, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
        return false;
    b = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    const int one = 1;
    for (int fd : {a, b}) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return b >= 0;
}

// `slice`: bytes sent before the writer lets the reader run (0: until the socket is full),
// as the engine's socket yields after 20,480 bytes.
double posixSeconds(const Workload& w, uint64_t slice)
{
    int writer = -1, reader = -1;
    if (!posixPair(writer, reader))
        return 0;
    std::vector<unsigned char> packet(w.packetSize, 0x5A), buffer(1 << 16);
    const uint64_t total = uint64_t{w.packetSize} * w.packets;
    uint64_t sent = 0, received = 0;
    const auto start = Clock::now();
    while (received < total) {
        pollfd fds[2] = {{writer, static_cast<short>(sent < total ? POLLOUT : 0), 0}, {reader, POLLIN, 0}};
        ::poll(fds, 2, -1);
        for (uint64_t round = 0; sent < total && (slice == 0 || round < slice);) {
            const uint64_t offset = sent % w.packetSize;
            const ssize_t n = ::send(writer, packet.data() + offset, w.packetSize - offset, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<uint64_t>(n);
            round += static_cast<uint64_t>(n);
        }
        for (ssize_t n; (n = ::recv(reader, buffer.data(), buffer.size(), 0)) > 0;)
            received += static_cast<uint64_t>(n);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(writer);
    ::close(reader);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::fprintf(argc == 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr,
                     "usage: yx_socket_bench\n"
                     "Moves 256 MiB as 64 KiB packets and a million 64-byte packets each way through the\n"
                     "engine's socket synchronizer and platform socket, and through a plain non-blocking\n"
                     "POSIX TCP pair on loopback; prints the rates side by side (best of three).\n");
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    kwdhost::Host host("", "yxbench");
    yxForgetClockReadings();
    YxLogger::setRootLogger(new YxRootLogger, true);  // every logger at its default level
    std::unique_ptr<YxQXVNetManager> manager;
    host.Call([&] { manager.reset(new YxQXVNetManager(nullptr)); });

    std::printf("%-30s %-9s %14s %14s %6s %14s\n", "workload", "direction", "engine", "POSIX pair", "ratio",
                "POSIX sliced");
    for (const Workload& w : kWorkloads) {
        for (bool reverse : {false, true}) {
            double engine = 1e9, posix = 1e9, sliced = 1e9;
            for (int round = 0; round < 3; ++round) {
                const double e = engineSeconds(host, *manager, w, reverse);
                const double p = posixSeconds(w, 0);
                const double q = posixSeconds(w, YxQXVAsyncSocket::kSendSliceBytes);
                if (e <= 0 || p <= 0 || q <= 0)
                    return 1;
                engine = std::min(engine, e);
                posix = std::min(posix, p);
                sliced = std::min(sliced, q);
            }
            const bool large = w.packetSize >= 4096;
            const double scale = large ? double(w.packetSize) * w.packets / (1 << 20) : double(w.packets) / 1e6;
            const char* unit = large ? "MiB/s" : "Mp/s ";
            std::printf("%-30s %-9s %8.1f %s %8.1f %s %6.2f %8.1f %s\n", w.name, reverse ? "accepted" : "client",
                        scale / engine, unit, scale / posix, unit, posix / engine, scale / sliced, unit);
        }
    }
    host.Call([&] { manager.reset(); });
    YxLogger::setRootLogger(nullptr, true);
    return 0;
}
